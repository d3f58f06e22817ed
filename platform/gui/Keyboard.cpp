#include "platform/gui/Keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace platform {
namespace {

// The focused button that Enter is to press, or nullptr where Qt's own handling stands.
QAbstractButton *buttonPressedByEnter(QObject *receiver)
{
    auto *button = qobject_cast<QAbstractButton *>(receiver);
    if (button == nullptr || !button->hasFocus() || !button->isEnabled())
        return nullptr;
    if (auto *push = qobject_cast<QPushButton *>(button))
        // A dialog's default and auto-default buttons take Enter themselves.
        return push->autoDefault() || push->isDefault() ? nullptr : push;
    return qobject_cast<QToolButton *>(button);
}

class EnterPressesButton : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        QAbstractButton *button = buttonPressedByEnter(watched);
        if (button == nullptr)
            return false;
        // Held down, Enter presses once: a repeat would answer the box the press brought up.
        if (!key->isAutoRepeat())
            button->click();
        return true;
    }
};

} // namespace

void installKeyboardHabits()
{
    static QPointer<EnterPressesButton> habits;
    if (habits)
        return;
    habits = new EnterPressesButton(qApp);
    qApp->installEventFilter(habits);
}

} // namespace platform
