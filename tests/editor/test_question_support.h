#pragma once

// Drives a modal dialog from inside its own event loop, so that a test can click through
// it like a person. Whatever the actions leave open is rejected, so no test can hang.

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <utility>

class WhenModal
{
public:
    // act runs once the next modal dialog is up (or never, when none comes within timeoutMs
    // of event processing).
    explicit WhenModal(std::function<void(QDialog *)> act, int timeoutMs = 5000)
        : m_act(std::move(act))
        , m_deadline(timeoutMs)
    {
        m_poll.setInterval(5);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
        m_poll.start();
    }

    // The dialog came up and the actions ran.
    bool ran() const { return m_ran; }
    // The actions did not close the dialog, so it was rejected to let the test go on.
    bool leftOpen() const { return m_leftOpen; }
    QString title() const { return m_title; }

private:
    void poll()
    {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            if (m_deadline.hasExpired())
                m_poll.stop();
            return;
        }
        m_poll.stop();
        m_ran = true;
        m_title = dialog->windowTitle();
        const QPointer<QDialog> guard(dialog);
        m_act(dialog);
        if (guard && guard->isVisible()) {
            m_leftOpen = true;
            guard->reject();
        }
    }

    std::function<void(QDialog *)> m_act;
    QDeadlineTimer m_deadline;
    QTimer m_poll;
    bool m_ran = false;
    bool m_leftOpen = false;
    QString m_title;
};

// Types a text, Cyrillic included, into the widget with the keyboard.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
