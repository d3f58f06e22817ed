#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

// The tests' one way of answering a real modal window (message box, input box, file dialog or
// one of the programs' own dialogs) from inside its event loop, for the tests that must see the
// real window. It acts once, on the first modal window that is up, and closes at once whatever
// the action leaves open (leftOpen()), so that the code under test goes on. Should no window
// come within giveUpMs, it gives up waiting; from then on it rejects whatever modal window is
// up, until none is, so that no test can hang.
class ModalWatcher : public QObject
{
public:
    explicit ModalWatcher(std::function<void(QWidget *)> act, int giveUpMs = 10000)
        : m_act(std::move(act))
        , m_giveUpMs(giveUpMs)
    {
        m_clock.start();
        m_poll.setInterval(10);
        connect(&m_poll, &QTimer::timeout, this, &ModalWatcher::poll);
        m_poll.start();
    }

    // A watcher that nobody needs to keep: the application owns it, and it goes once it has
    // acted or has given up waiting (it then closes nothing).
    static QPointer<ModalWatcher> detached(std::function<void(QWidget *)> act, int giveUpMs = 10000)
    {
        auto *watcher = new ModalWatcher(std::move(act), giveUpMs);
        watcher->setParent(qApp);
        watcher->m_detached = true;
        return watcher;
    }

    // Acts only on a modal window of which wanted() holds (say, a message box over a file
    // dialog that is up already), and waits on past the others.
    void actOnlyOn(std::function<bool(QWidget *)> wanted) { m_wanted = std::move(wanted); }

    // True once the action ran on a modal window.
    bool acted() const { return m_acted; }
    // The action did not close the window, so the watcher did.
    bool leftOpen() const { return m_leftOpen; }
    // The window acted on, while it exists, and its caption as it came up.
    QWidget *window() const { return m_window; }
    QString title() const { return m_title; }

    // Stops watching: no window is acted on or closed any more.
    void stop()
    {
        m_poll.stop();
        if (m_detached)
            deleteLater();
    }

    static void closeModal(QWidget *modal)
    {
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && !m_acted && modal->isVisible() && (!m_wanted || m_wanted(modal))) {
            // Not while the action runs: it may wait in an event loop of its own.
            m_poll.stop();
            m_acted = true;
            m_window = modal;
            m_title = modal->windowTitle();
            m_act(modal);
            if (m_window && m_window->isVisible()) {
                m_leftOpen = true;
                closeModal(m_window);
            }
            if (m_detached)
                deleteLater();
            else
                m_poll.start();
            return;
        }
        if (m_clock.elapsed() > m_giveUpMs) {
            if (modal && !m_detached)
                closeModal(modal);
            else
                stop();
        }
    }

    std::function<void(QWidget *)> m_act;
    std::function<bool(QWidget *)> m_wanted;
    int m_giveUpMs;
    bool m_acted = false;
    bool m_leftOpen = false;
    bool m_detached = false;
    QPointer<QWidget> m_window;
    QString m_title;
    QTimer m_poll;
    QElapsedTimer m_clock;
};
