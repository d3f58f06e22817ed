#include "DialogHabits.h"

#include "platform/gui/Bind.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>

namespace editor {
namespace {

// Takes Escape away from the dialog before QDialog would reject on it; a control inside that
// handles Escape itself still gets it first.
class SwallowEscape : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return watched == parent() && event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
    }
};

} // namespace

void setUpDialog(QDialog *dialog)
{
    dialog->installEventFilter(new SwallowEscape(dialog));
    // QDialog centres itself in its show event unless the window counts as moved; once it has
    // been shown, its place is the user's.
    platform::bindEvent(dialog, QEvent::Hide, [dialog](QEvent *) { dialog->setAttribute(Qt::WA_Moved, true); });
}

} // namespace editor
