#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Acts on the next modal window from inside its event loop, for the few tests that must see
// a real box or dialog. Should the action leave the window open, or the window never come,
// the watcher gives up after a while and rejects whatever modal window is up, so that no
// test can hang.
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

    // True once the action ran on a modal window.
    bool acted() const { return m_acted; }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && !m_acted && modal->isVisible()) {
            m_acted = true;
            m_act(modal);
            return;
        }
        if (m_clock.elapsed() > m_giveUpMs) {
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else if (modal)
                modal->close();
            else
                m_poll.stop();
        }
    }

    std::function<void(QWidget *)> m_act;
    int m_giveUpMs;
    bool m_acted = false;
    QTimer m_poll;
    QElapsedTimer m_clock;
};
