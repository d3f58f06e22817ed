#include "WindowPlace.h"

#include "platform/gui/Bind.h"

#include <QWidget>

namespace editor {

void keepPlaceBetweenShowings(QWidget *window)
{
    // QDialog centres itself in its show event unless the window counts as moved; once it has
    // been shown, its place is the user's.
    platform::bindEvent(window, QEvent::Hide, [window](QEvent *) { window->setAttribute(Qt::WA_Moved, true); });
}

void centreOver(QWidget *window, const QWidget *over)
{
    const QRect frame = over->frameGeometry();
    QRect placed(QPoint(0, 0), window->frameGeometry().size());
    placed.moveCenter(frame.center());
    window->move(placed.topLeft());
}

} // namespace editor
