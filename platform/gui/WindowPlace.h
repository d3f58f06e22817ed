#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace platform {

// Whether a centred rectangle may stand left of or above (0, 0): a window larger than its
// place then keeps its title bar where it can be reached.
enum class Centring { Free, NotBeforeOrigin };

// Where the top-left corner of a rectangle of size goes for it to stand centred in area.
QPoint centredPosition(QSize size, const QRect &area, Centring centring = Centring::Free);

// Puts the client area of a window that was never shown in the middle of the available part
// of its screen (of the primary screen while it has none): its frame is not known yet. With
// no screen at all the window stays where it is.
void centreOnScreen(QWidget *window);

// Moves a window to the middle of another window's outer rectangle. Before its first showing
// a window has no frame of its own yet: it is taken to get one like over's.
void centreOver(QWidget *window, const QWidget *over, Centring centring = Centring::Free);

} // namespace platform
