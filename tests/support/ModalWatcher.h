#pragma once

// The tests' one way of answering a real modal window (message box, input box, file dialog or
// one of the programs' own dialogs) from inside its event loop, for the tests that must see the
// real window.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

// Watches for modal windows from the event loop, so that no test can hang on one.
//
// Once (the constructor): it acts on the first modal window that is up (with a QDialog
// action, the first dialog), and closes at once whatever the action leaves open
// (leftOpen()), so that the code under test goes on. Should no window come within giveUpMs,
// it gives up waiting; from then on it rejects whatever modal window is up, until none is.
//
// Detached (detached()): the same, but nobody needs to keep it: the application owns it, it
// goes once it has acted or has given up (closing nothing then), and the returned record
// tells what it saw.
//
// Every window (everyWindow()): it drives each modal window that comes up, one at a time,
// for as long as it lives (the random walks); a window left open, one that came up over the
// one being driven, and one the drive did not know are closed and noted (takeUnexpected()).
class ModalWatcher : public QObject
{
public:
    // What a watcher saw; for a detached watcher it outlives the watcher.
    struct Record
    {
        bool acted = false; // the action ran on a modal window
        bool leftOpen = false; // the action did not close the window, so the watcher did
        QPointer<QWidget> window; // the window acted on, while it exists
        QString title; // its caption as it came up
        QPointer<ModalWatcher> watcher; // the watcher itself, while it watches

        // Stops watching: no window is acted on or closed any more.
        void stop()
        {
            if (watcher)
                watcher->stop();
        }
        // Stops watching; true when no window came up to be acted on (a guard over a step
        // that must show none).
        bool stopAndNoneCame()
        {
            stop();
            return !acted;
        }
    };

    template <typename Act>
    explicit ModalWatcher(Act act, int giveUpMs = 10000) : ModalWatcher(widgetAction(std::move(act)), giveUpMs)
    {
    }

    template <typename Act>
    static std::shared_ptr<Record> detached(Act act, int giveUpMs = 10000)
    {
        auto *watcher = new ModalWatcher(widgetAction(std::move(act)), giveUpMs);
        watcher->setParent(qApp);
        watcher->m_detached = true;
        return watcher->m_record;
    }

    // drive returns whether it knew the window (and answered it).
    static std::unique_ptr<ModalWatcher> everyWindow(std::function<bool(QWidget *)> drive)
    {
        std::unique_ptr<ModalWatcher> watcher(new ModalWatcher({}, 0));
        watcher->m_drive = std::move(drive);
        watcher->m_poll.setInterval(1);
        return watcher;
    }

    // Acts only on a modal window of which wanted() holds (say, a message box over a file
    // dialog that is up already), and waits on past the others.
    void actOnlyOn(std::function<bool(QWidget *)> wanted) { m_wanted = std::move(wanted); }

    bool acted() const { return m_record->acted; }
    bool leftOpen() const { return m_record->leftOpen; }
    QWidget *window() const { return m_record->window; }
    QString title() const { return m_record->title; }

    // Every window: the windows driven, and what came up unasked, by title (taken by the caller).
    int driven() const { return m_driven; }
    QStringList takeUnexpected() { return std::exchange(m_unexpected, {}); }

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
    using WidgetAction = std::function<void(QWidget *)>;

    ModalWatcher(WidgetAction act, int giveUpMs)
        : m_act(std::move(act))
        , m_giveUpMs(giveUpMs)
        , m_record(std::make_shared<Record>())
    {
        m_record->watcher = this;
        m_clock.start();
        m_poll.setInterval(10);
        connect(&m_poll, &QTimer::timeout, this, &ModalWatcher::poll);
        m_poll.start();
    }

    // An action on a QDialog acts on dialogs only; one on a QWidget on any modal window.
    template <typename Act>
    static WidgetAction widgetAction(Act act)
    {
        if constexpr (std::is_invocable_v<Act, QWidget *>) {
            return WidgetAction(std::move(act));
        } else {
            return [act = std::move(act)](QWidget *modal) mutable {
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    act(dialog);
            };
        }
    }

    void poll()
    {
        if (m_drive) {
            driveNext();
            return;
        }
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && !m_record->acted && modal->isVisible() && (!m_wanted || m_wanted(modal))) {
            // Not while the action runs: it may wait in an event loop of its own.
            m_poll.stop();
            m_record->acted = true;
            m_record->window = modal;
            m_record->title = modal->windowTitle();
            m_act(modal);
            if (m_record->window && m_record->window->isVisible()) {
                m_record->leftOpen = true;
                closeModal(m_record->window);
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

    void driveNext()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible() || modal == m_current)
            return;
        if (m_current) {
            // A window that came up over the one being driven, unasked for: away with it.
            m_unexpected << QStringLiteral("over a driven window: ") + modal->windowTitle();
            closeModal(modal);
            return;
        }
        m_current = modal;
        const QPointer<QWidget> guard(modal);
        const bool known = m_drive(modal);
        m_current = nullptr;
        if (known)
            ++m_driven;
        else
            m_unexpected << (guard ? guard->windowTitle() + QLatin1Char(' ') + guard->metaObject()->className()
                                   : QStringLiteral("(gone)"));
        if (guard && guard->isVisible()) {
            if (known)
                m_unexpected << QStringLiteral("left open: ") + guard->windowTitle();
            closeModal(guard);
        }
    }

    WidgetAction m_act;
    std::function<bool(QWidget *)> m_wanted;
    std::function<bool(QWidget *)> m_drive;
    int m_giveUpMs;
    bool m_detached = false;
    std::shared_ptr<Record> m_record;
    QTimer m_poll;
    QElapsedTimer m_clock;
    int m_driven = 0;
    QStringList m_unexpected;
    QPointer<QWidget> m_current;
};
