/*
 * Sends runs to the journal from a thread of its own, so that a slow server holds the caller no
 * longer than a set limit. Recorder posts each request to the worker's event queue, where they run
 * one at a time in the order posted. A run the journal fails to take goes to the outbox: the
 * worker puts it there after an error, the caller after a timeout. The worker later moves kept
 * runs to the journal, on a timer, on request and after each successful record. Results come back
 * through a shared job guarded by its mutex, and through signals.
 */
#include "Recorder.h"

#include "Errors.h"
#include "Outbox.h"
#include "Store.h"

#include "platform/core/FileSystem.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSysInfo>
#include <QTimer>
#include <QWaitCondition>

namespace journal {

namespace {

// One result on its way: the recorder's thread says how it went; the caller may have stopped
// waiting by then.
struct Job
{
    // Guards done and outcome, which the worker writes and the waiting thread reads. The job is
    // held by shared_ptr on both sides, so it outlives a caller that gave up.
    QMutex mutex;
    QWaitCondition ended;
    bool done = false;
    Recorder::Outcome outcome;
};

} // namespace

// Lives on the recorder's thread, with that thread's connections to the journal and the outbox.
class RecorderWorker : public QObject
{
public:
    RecorderWorker(Recorder &recorder, const Address &address, const Recorder::Options &options)
        : m_recorder(recorder)
        , m_address(address)
        , m_outboxPath(options.outboxPath)
        , m_period(options.deliveryPeriod)
    {
    }

    // On the thread, once: the first look at the journal, then the timer of deliveries.
    void begin()
    {
        // The outbox and the timer are made here and not in the constructor, which runs on the
        // caller's thread: a Qt SQL connection and a timer belong to the thread that uses them.
        m_outbox = std::make_unique<Outbox>(m_outboxPath);
        m_timer = new QTimer(this);
        m_timer->setInterval(m_period);
        connect(m_timer, &QTimer::timeout, this, [this] { deliver(); });
        m_timer->start();
        readClasses();
        deliver();
    }
    void end()
    {
        // Has to run on the worker's thread as well, since a timer must be stopped and a
        // connection closed where they were made.
        delete m_timer;
        m_timer = nullptr;
        m_store.reset();
        m_outbox.reset();
    }

    void record(const RunRecord &run, const std::shared_ptr<Job> &job)
    {
        Recorder::Outcome outcome;
        try {
            store().record(run);
            outcome.kept = Recorder::Kept::Journal;
        } catch (const JournalError &error) {
            // The connection may be broken, so it is dropped and the next call of store() opens a
            // new one.
            m_store.reset();
            outcome.reason = error.message();
            try {
                m_outbox->keep(run, m_address.text);
                outcome.kept = Recorder::Kept::Outbox;
            } catch (const JournalError &outboxError) {
                outcome.kept = Recorder::Kept::Nowhere;
                outcome.reason += QLatin1Char(' ') + outboxError.message();
            }
        }
        {
            // The outcome is written before done is set, under one lock, so a waiter that sees
            // done also sees the full outcome. The lock is released before the signal.
            QMutexLocker lock(&job->mutex);
            job->outcome = outcome;
            job->done = true;
            job->ended.wakeAll();
        }
        emit m_recorder.jobEnded();
        // The journal has just answered, so this is a good moment for the classes and the kept
        // runs. It comes after the caller is woken, who need not wait for it.
        if (outcome.kept == Recorder::Kept::Journal) {
            readClasses();
            deliver();
        }
    }

    void noteStart(const RunStart &start)
    {
        try {
            store().recordStart(start);
        } catch (const JournalError &) {
            // A start only says who is testing now: when the journal is away it is not kept.
            m_store.reset();
        }
    }

    void deliver()
    {
        if (!m_outbox->exists())
            return;
        int delivered = 0;
        int kept = 0;
        try {
            Store &journal = store();
            QStringList skipped;
            for (;;) {
                // Damaged rows stay in the outbox and come back with each reading, so the limit
                // grows by their number. With 3 damaged among the first 50, 47 are delivered and
                // the next pass asks for 53: those 3 and up to 50 others.
                const QList<Outbox::Item> items = m_outbox->pending(m_address.text, 50 + int(skipped.size()));
                bool progress = false;
                for (const Outbox::Item &item : items) {
                    if (!item.run) {
                        if (!skipped.contains(item.runId))
                            skipped.append(item.runId);
                        continue;
                    }
                    // Already in the journal (delivered before the outbox forgot it) or
                    // added now: either way the outbox lets it go.
                    journal.record(*item.run);
                    // Removed only after the journal took it: an error in between leaves a second
                    // copy, while the other order could lose the run.
                    m_outbox->remove(item.runId);
                    ++delivered;
                    progress = true;
                }
                // A pass that removed nothing would read the same rows again, so the loop ends
                // here.
                if (!progress)
                    break;
            }
            kept = m_outbox->count();
        } catch (const JournalError &) {
            // Runs delivered before the error stay delivered and counted; only the rest waits for
            // the next delivery.
            m_store.reset();
            try {
                kept = m_outbox->count();
            } catch (const JournalError &) {
                // Ignored: the outbox cannot be read either, and 0 is reported kept.
            }
        }
        emit m_recorder.outboxDelivered(delivered, kept);
    }

    void readClasses()
    {
        try {
            m_recorder.setClasses(store().knownClasses());
        } catch (const JournalError &) {
            m_store.reset();
        }
    }

private:
    Store &store()
    {
        // Opened on first need and again after a failure has reset it. Opening can raise
        // JournalError, so each caller keeps this call inside its try.
        if (!m_store) {
            // A runner makes a SQLite journal where the teacher named one; a server's tables
            // are the teacher's to make.
            m_store = Store::open(m_address, m_address.isSqlite() ? Store::Mode::Create : Store::Mode::Use);
        }
        return *m_store;
    }

    Recorder &m_recorder;
    const Address m_address;
    QString m_outboxPath;
    std::unique_ptr<Outbox> m_outbox;
    std::chrono::milliseconds m_period;
    QTimer *m_timer = nullptr;
    std::unique_ptr<Store> m_store;
};

Recorder::Recorder(const Address &address) : Recorder(address, Options{})
{
}

Recorder::Recorder(const Address &address, const Options &options) : m_address(address), m_options(options)
{
    if (m_options.outboxPath.isEmpty())
        m_options.outboxPath = Outbox::defaultPath();
    m_thread.setObjectName(QStringLiteral("journal"));
    m_worker = new RecorderWorker(*this, m_address, m_options);
    m_worker->moveToThread(&m_thread);
    m_thread.start();
    // Posted before any other request can be, so the worker's outbox exists by the time a record
    // or a delivery runs.
    const auto call = [worker = m_worker] { worker->begin(); };
    QMetaObject::invokeMethod(m_worker, call, Qt::QueuedConnection);
}

Recorder::~Recorder()
{
    // After whatever was asked before: the connections close on the thread that opened them.
    const auto call = [worker = m_worker] { worker->end(); };
    // Blocks until the requests queued earlier and then end() have run. Called from the worker's
    // own thread it would wait for itself forever.
    QMetaObject::invokeMethod(m_worker, call, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
    m_outbox.reset();
}

Recorder::Outcome Recorder::record(const RunRecord &run, Wait wait)
{
    auto job = std::make_shared<Job>();
    const QDeadlineTimer deadline(m_options.limit);
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, run, job] { worker->record(run, job); }, Qt::QueuedConnection);
    if (wait == Wait::Events) {
        QEventLoop loop;
        // The signal comes from the worker's thread, so this slot is queued to the loop's thread.
        // It can also tell of an earlier job, hence the check of this job's own flag.
        const auto quitWhenDone = connect(this, &Recorder::jobEnded, &loop, [&loop, job] {
            QMutexLocker lock(&job->mutex);
            if (job->done)
                loop.quit();
        });
        QTimer timer;
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        bool done = false;
        {
            // The job may have ended before the connection above was made, and its signal would
            // then be missed. Ending after this check is no problem: the queued slot runs once the
            // loop starts.
            QMutexLocker lock(&job->mutex);
            done = job->done;
        }
        if (!done) {
            timer.start(int(std::max<qint64>(0, deadline.remainingTime())));
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
        disconnect(quitWhenDone);
    }
    {
        QMutexLocker lock(&job->mutex);
        // With Wait::Events the time is mostly spent by now; otherwise the whole wait happens
        // here. The loop guards against a wake-up without a result, and a job done just at the
        // deadline still counts.
        while (!job->done && !deadline.hasExpired())
            job->ended.wait(&job->mutex, deadline);
        if (job->done)
            return job->outcome;
    }

    // The journal is still busy with it: this thread keeps it in the outbox. Should the journal
    // take it after all, the next delivery finds it there and lets the kept copy go.
    Outcome outcome;
    outcome.reason = m_address.isSqlite() ? QStringLiteral("Журнал «%1» не ответил за %2 с.")
                                                .arg(m_address.text)
                                                .arg(double(m_options.limit.count()) / 1000)
                                          : QStringLiteral("Сервер журнала «%1» не ответил за %2 с.")
                                                .arg(m_address.text)
                                                .arg(double(m_options.limit.count()) / 1000);
    try {
        // A second outbox with its own connection, because the worker's belongs to the other
        // thread. It is tied to the thread that first gets here, so later calls and the destructor
        // belong on that thread too.
        if (!m_outbox)
            m_outbox = std::make_unique<Outbox>(m_options.outboxPath);
        m_outbox->keep(run, m_address.text);
        outcome.kept = Kept::Outbox;
    } catch (const JournalError &error) {
        outcome.kept = Kept::Nowhere;
        outcome.reason += QLatin1Char(' ') + error.message();
    }
    return outcome;
}

void Recorder::noteStart(const RunStart &start)
{
    const auto call = [worker = m_worker, start] { worker->noteStart(start); };
    QMetaObject::invokeMethod(m_worker, call, Qt::QueuedConnection);
}

QStringList Recorder::knownClasses() const
{
    QMutexLocker lock(&m_mutex);
    return m_classes;
}

void Recorder::setClasses(const QStringList &classes)
{
    {
        // The lock covers the copy alone, so a slot that calls knownClasses() does not block on
        // it.
        QMutexLocker lock(&m_mutex);
        m_classes = classes;
    }
    emit classesRead(classes);
}

void Recorder::deliverOutbox()
{
    const auto call = [worker = m_worker] { worker->deliver(); };
    QMetaObject::invokeMethod(m_worker, call, Qt::QueuedConnection);
}

// Posts an empty job behind everything asked so far; when its turn comes, all earlier requests are
// finished. Returns false if that takes longer than timeout.
bool Recorder::waitIdle(std::chrono::milliseconds timeout)
{
    auto job = std::make_shared<Job>();
    QMetaObject::invokeMethod(
        m_worker,
        [job] {
            QMutexLocker lock(&job->mutex);
            job->done = true;
            job->ended.wakeAll();
        },
        Qt::QueuedConnection);
    const QDeadlineTimer deadline(timeout);
    QMutexLocker lock(&job->mutex);
    while (!job->done && !deadline.hasExpired())
        job->ended.wait(&job->mutex, deadline);
    return job->done;
}

QString computerName()
{
    return QSysInfo::machineHostName();
}

QString accountName()
{
#ifdef Q_OS_WIN
    QString name = qEnvironmentVariable("USERNAME");
#else
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("LOGNAME");
#endif
    // With no variable set, the last part of the home folder's path stands in for the account.
    if (name.isEmpty())
        name = QDir::home().dirName();
    return name;
}

// The file is read through the hash as a device, not loaded whole by this function. An empty
// result means it could not be opened or read.
QString fileSha256(const QString &path)
{
    QFile file(path);
    if (!platform::openToRead(file))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace journal
