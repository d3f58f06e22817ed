#pragma once

#include "journal/Address.h"

#include <QObject>
#include <QTimer>

#include <memory>

namespace journal {
class Store;
}

namespace viewer {

// The journal the window has open, watched: others' new runs and starts are told within the
// poll (PostgreSQL's notices at once, SQLite's data version at each poll), how many pupils are
// testing now is read at each poll, and a journal that stopped answering (a server gone) is
// opened again at each poll until it answers.
class JournalSession : public QObject
{
    Q_OBJECT
public:
    static constexpr int PollMs = 1000;
    // A start older than this without its run counts as given up, not as testing now.
    static constexpr int TestingHours = 3;

    explicit JournalSession(QObject *parent = nullptr);
    ~JournalSession() override;

    // Opens the journal (throws JournalError, the session left as it was).
    void open(const journal::Address &address);
    void close();
    journal::Store *store() const { return m_store.get(); }
    const journal::Address &address() const { return m_address; }
    bool isLost() const { return m_lost; }
    // Pupils testing now, as last read; -1 before the first reading.
    int testingNow() const { return m_testing; }

    // One poll now, as the timer does.
    void poll();
    // The journal stopped answering (from the window's own failed reading too).
    void markLost(const QString &message);

    // Pupils testing now: starts of the last hours without their run.
    static int countTesting(journal::Store &store);

signals:
    // Runs or starts were added by others.
    void changed();
    void testingChanged(int count);
    // The journal stopped answering; the store stays until it answers again.
    void lost(const QString &message);
    // It answers again, through a new store (the old one is gone).
    void reconnected();

private:
    void subscribe();
    void notified();
    bool dataVersionChanged();

    std::unique_ptr<journal::Store> m_store;
    journal::Address m_address;
    QTimer m_timer;
    qint64 m_dataVersion = -1;
    int m_testing = -1;
    bool m_lost = false;
};

} // namespace viewer
