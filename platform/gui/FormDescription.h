#pragma once

#include <QFlags>
#include <QRect>
#include <QSize>

class QWidget;

// What the window descriptions give and a Designer .ui file cannot hold, carried there as
// dynamic properties and applied once after setupUi() (both programs' windows use them):
// - "fontPixelSize" (int): the font's character height in pixels, as the descriptions give
//   sizes (a .ui font knows only points, which depend on the screen's resolution);
// - "anchors" (string, e.g. "right,bottom"): the parent edges whose distances the widget
//   keeps when its parent is resized. Both opposite edges stretch the widget; none given
//   keeps the distances to the left and top edges;
// - "sizedToText" (bool) on a label: its width follows its text in the font it really gets
//   (the stand-in for Arial may measure a few pixels differently), keeping the edge it is
//   anchored to;
// - "itemHeight" (int) on a drop-down list: the height in pixels of each item of its list.
namespace platform {

enum class Edge { Left = 1, Top = 2, Right = 4, Bottom = 8 };
Q_DECLARE_FLAGS(Edges, Edge)
Q_DECLARE_OPERATORS_FOR_FLAGS(Edges)

// Sets the pixel size of the font of form and of every widget inside it that carries
// "fontPixelSize"; the other font attributes stay as the .ui set them.
void applyFontPixelSizes(QWidget *form);

// Widens or narrows every label inside form that carries "sizedToText" to its text; one
// anchored to the right only keeps its right edge, any other its left edge.
void applyTextSizes(QWidget *form);

// Gives every drop-down list inside form that carries "itemHeight" items of that height.
void applyItemHeights(QWidget *form);

// The anchors of a widget as its "anchors" property names them (left and top when none).
Edges anchorsOf(const QWidget *widget);

// Where a widget placed at designRect inside a parent of designSize goes when the parent
// becomes newSize; sizes never go below 0.
QRect anchoredRect(QRect designRect, QSize designSize, QSize newSize, Edges anchors);

// Keeps the anchored distances of the direct children of container that carry "anchors",
// taking their present geometry and designSize as the design layout.
void anchorChildren(QWidget *container, QSize designSize);

} // namespace platform
