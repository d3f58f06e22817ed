#pragma once

#include <QFlags>
#include <QRect>
#include <QSize>

class QLabel;
class QString;
class QWidget;

// What a .ui file cannot hold, carried there as dynamic properties and applied after setupUi():
// font heights in pixels (a .ui font knows only points), anchors to the parent's edges, labels
// as wide as their text, and line heights of lists. The parts are public to be tested alone.
// The anchors are our own: Qt's layouts place widgets by their size hints, where a form keeps
// the pixel geometry it was drawn with and only moves or stretches what is anchored.
namespace platform {

// The properties a .ui file may carry besides Qt's own: "fontPixelSize" (int), "anchors"
// ("right,bottom": the parent edges whose distances the widget keeps), "sizedToText" (bool, a
// label), "lineHeight" (int, an item view or a drop-down list).
inline constexpr const char *FormDescriptionProperties[] = {"fontPixelSize", "anchors", "sizedToText", "lineHeight"};

// Applies them all after setupUi(); the anchors then hold on every resize, measured from the .ui
// geometry (the form's from its present size). Throws std::invalid_argument for an "anchors"
// that names anything but the four edges.
void applyFormDescription(QWidget *form);

enum class Edge { Left = 1, Top = 2, Right = 4, Bottom = 8 };
Q_DECLARE_FLAGS(Edges, Edge)
Q_DECLARE_OPERATORS_FOR_FLAGS(Edges)

// Sets the pixel size of the font of form and of every widget inside it that carries
// "fontPixelSize"; the other font attributes stay as the .ui set them.
void applyFontPixelSizes(QWidget *form);

// Widens or narrows every label inside form that carries "sizedToText" to its text, and
// widens any other label of one line in an italic font that its text would overflow; the
// width covers the ink of the text, the slant of its last letters included. A label anchored
// to the right only keeps its right edge, any other its left edge.
void applyTextSizes(QWidget *form);
// The width that label needs for its text, its frame and indent included.
int textWidth(const QLabel *label);

// The edges that an "anchors" text names (left and top when it names none). Throws
// std::invalid_argument for any other word: a misspelled edge is the form's fault, never
// silently dropped.
Edges parseAnchors(const QString &text);
// The anchors of a widget as its "anchors" property names them.
Edges anchorsOf(const QWidget *widget);

// Where a widget placed at designRect inside a parent of designSize goes when the parent
// becomes newSize; sizes never go below 0.
QRect anchoredRect(QRect designRect, QSize designSize, QSize newSize, Edges anchors);

// Keeps the anchored distances of the direct children of container that carry "anchors",
// taking their present geometry and designSize as the design layout.
void anchorChildren(QWidget *container, QSize designSize);

} // namespace platform
