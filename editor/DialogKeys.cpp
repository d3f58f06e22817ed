#include "DialogKeys.h"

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

void keepOpenOnEscape(QDialog *dialog)
{
    dialog->installEventFilter(new SwallowEscape(dialog));
}

} // namespace editor
