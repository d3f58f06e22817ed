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

} // namespace editor
