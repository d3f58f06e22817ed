#pragma once

// Drives a modal dialog from inside its own event loop, so that a test can click through
// it like a person: the shared ModalWatcher for actions on a dialog. Whatever the actions
// leave open is rejected, so no test can hang.

#include "platform/ModalHelper.h"

#include <QDialog>
#include <QString>
#include <QTest>

#include <functional>
#include <utility>

class WhenModal
{
public:
    // act runs once the next modal dialog is up, or never when none comes within timeoutMs;
    // after that time any modal window still up is rejected.
    explicit WhenModal(std::function<void(QDialog *)> act, int timeoutMs = 5000)
        : m_watcher(
              [this, act = std::move(act)](QWidget *modal) {
                  if (auto *dialog = qobject_cast<QDialog *>(modal)) {
                      m_ran = true;
                      act(dialog);
                  }
              },
              timeoutMs)
    {
    }
    WhenModal(const WhenModal &) = delete;
    WhenModal &operator=(const WhenModal &) = delete;

    // The dialog came up and the actions ran.
    bool ran() const { return m_ran; }
    // The actions did not close the dialog, so it was rejected to let the test go on.
    bool leftOpen() const { return m_watcher.leftOpen(); }
    QString title() const { return m_watcher.title(); }

private:
    bool m_ran = false;
    ModalWatcher m_watcher;
};

// Types a text, Cyrillic included, into the widget with the keyboard.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
