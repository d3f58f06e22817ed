#pragma once

// Helpers for the tests that drive the runner's real windows offscreen.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <functional>

namespace runner_test {

// Watches for modal windows. One that a test expects goes to the test's handler; any other
// is closed at once and remembered, so that no test can hang on a box it did not answer
// (the test then fails on unexpectedModals()).
class ModalGuard : public QObject
{
public:
    ModalGuard()
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalGuard::look);
        m_timer.start(20);
    }

    // The next modal window goes to handler, which must close it.
    void expect(std::function<void(QWidget *)> handler) { m_handler = std::move(handler); }
    bool expectationMet() const { return !m_handler; }
    QStringList unexpectedModals() const { return m_unexpected; }

private:
    void look()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == m_handled)
            return;
        m_handled = modal;
        if (auto handler = std::exchange(m_handler, nullptr)) {
            handler(modal);
            return;
        }
        m_unexpected << modal->metaObject()->className() + QStringLiteral(": ") + modal->windowTitle();
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }

    QTimer m_timer;
    std::function<void(QWidget *)> m_handler;
    QPointer<QWidget> m_handled;
    QStringList m_unexpected;
};

// Clicks a button of a window by its objectName with the mouse; false when it is missing, hidden or disabled.
inline bool clickButton(QWidget *window, const QString &name)
{
    auto *button = window->findChild<QAbstractButton *>(name);
    if (!button || !button->isEnabled() || !button->isVisible())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return true;
}

} // namespace runner_test
