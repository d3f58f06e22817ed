#pragma once

#include "Address.h"
#include "Record.h"

#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThread>

#include <chrono>
#include <memory>

namespace journal {

class RecorderWorker;
class Outbox;

// What a runner records through: the journal on a thread of its own, so that a server that
// does not answer never holds the window; a result the journal did not take within the limit,
// or refused, is kept in the outbox, which is delivered at the start, after each result taken
// and every minute. Made only when a journal is set.
class Recorder : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        // How long a result may wait for the journal before it goes to the outbox.
        std::chrono::milliseconds limit{2000};
        // How often the outbox is delivered.
        std::chrono::milliseconds deliveryPeriod{60000};
        QString outboxPath; // empty: Outbox::defaultPath()
    };
    enum class Kept { Journal, Outbox, Nowhere };
    struct Outcome
    {
        Kept kept = Kept::Nowhere;
        // Why the journal did not take it, in Russian (empty when it did); for Nowhere also
        // why the outbox did not.
        QString reason;
    };
    enum class Wait {
        // The caller's events go on meanwhile, all but the user's input (a window's paint).
        Events,
        // The thread blocks (no event loop to run, as when the program ends).
        Block,
    };

    Recorder(const Address &address, const Options &options);
    explicit Recorder(const Address &address);
    ~Recorder() override;

    const Address &address() const { return m_address; }
    // Records the run within the limit, in the journal or else in the outbox.
    Outcome record(const RunRecord &run, Wait wait = Wait::Events);
    // Tells the journal of a run's start; nothing is kept when it cannot.
    void noteStart(const RunStart &start);
    // The journal's classes as last read; never waits for the journal.
    QStringList knownClasses() const;
    // Delivers the outbox now (on the recorder's thread).
    void deliverOutbox();
    // Waits until the recorder's thread has done everything asked of it so far (for tests and
    // for the end); false when the time ran out.
    bool waitIdle(std::chrono::milliseconds timeout);

signals:
    // The journal's classes were read anew.
    void classesRead(const QStringList &classes);
    // A delivery of the outbox ended: how many runs went, how many are still kept.
    void outboxDelivered(int delivered, int kept);
    // A job of the recorder's thread ended (the wait for a result listens).
    void jobEnded();

private:
    friend class RecorderWorker;
    void setClasses(const QStringList &classes);

    Address m_address;
    Options m_options;
    QThread m_thread;
    RecorderWorker *m_worker = nullptr;
    std::unique_ptr<Outbox> m_outbox; // this thread's own, for a result past the limit
    mutable QMutex m_mutex;
    QStringList m_classes;
};

// The computer's name and the account the program runs under, as a run records them.
QString computerName();
QString accountName();
// The SHA-256 of a file's bytes in lower-case hex; empty when it cannot be read.
QString fileSha256(const QString &path);

} // namespace journal
