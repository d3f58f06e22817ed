#pragma once

#include <QIcon>
#include <QList>
#include <QString>

namespace platform {

// An icon drawn from one SVG file of the programs' artwork, read only when the icon is first
// wanted (painted, measured or asked whether it is null) and then drawn at every size from
// that one reading. It gives exactly the pixels of an icon made by QIcon from the same file:
// the drawing at each size asked for, fitted keeping its proportions, and the other modes
// (disabled, selected) derived by the style. Qt's own SVG icon reads the file twice when it
// is made and once more for every size it draws; the forms build many icons that stay
// hidden until a dialog is opened.
//
// The window descriptions name it as their pixmap function, so that the icons of a .ui file
// are made through it (a form's iconsets then give the file alone, as in
// <iconset>:/runner/glyphs/ok.svg</iconset>).
//
// renderedSizes: square sizes of which the render script has also made pictures of the
// drawing, as <name>-<size>.png beside <name>.svg; a request for exactly one of those sizes
// reads that picture instead of drawing, the same pixels for less work. The programs' icons
// are such drawings, which the window system takes at 16 to 128 pixels for every window.
QIcon glyph(const QString &fileName, const QList<int> &renderedSizes = {});

} // namespace platform
