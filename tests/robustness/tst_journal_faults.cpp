// The journal under load and faults, against a real PostgreSQL server: many runners recording
// at once, the server stopped at random moments and started again, and runners killed while
// they record or deliver. Every result a runner kept ends in the journal exactly once.
// The counts are small enough for CI; QUIZ_JOURNAL_CLIENTS, QUIZ_JOURNAL_RESULTS and
// QUIZ_JOURNAL_KILLS give the full ones (300, 20 and 500, bench/README.md).

#include "journal/JournalSupport.h"

#include "journal/Outbox.h"
#include "journal/Recorder.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <csignal>

using namespace journal;
using namespace journal_test;

namespace {

// An unset, non-numeric, zero or negative variable gives the fallback, so a bad setting cannot
// turn a test into one with no runners or trials.
int countFrom(const char *variable, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(variable, &ok);
    return ok && value > 0 ? value : fallback;
}

// Gives -1 when the query fails, a value no COUNT can return, so the caller's QCOMPARE fails
// instead of taking a broken query for an empty table.
qint64 countOf(const QString &address, const QString &sql)
{
    const std::unique_ptr<Store> store = Store::open(Address::parseOrThrow(address), Store::Mode::Use);
    QSqlQuery query(store->database());
    if (!query.exec(sql) || !query.next())
        return -1;
    return query.value(0).toLongLong();
}

// Sorts its own copy, so the caller's list keeps its order. The index is cut down to a whole
// number: of 240 values, 0.5 picks index 120 and 0.99 picks 237 (from 237.6). The cap at the last
// index keeps a share of 1 within the list.
double percentile(QList<double> values, double share)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto index = std::min<qsizetype>(values.size() - 1, qsizetype(share * double(values.size())));
    return values.at(index);
}

// One runner: its own recorder and outbox, `results` runs recorded one after another.
class Client : public QThread
{
public:
    Client(const QString &address, const QString &outbox, int results)
        : m_address(address)
        , m_outbox(outbox)
        , m_results(results)
    {
    }
    // The thread fills these three fields without a lock; load() reads them only after wait() has
    // returned for every runner.
    QList<double> times;
    QStringList kept;
    int lost = 0;

protected:
    void run() override
    {
        Recorder::Options options;
        options.outboxPath = m_outbox;
        // Built here and not in the constructor, so that the recorder is made, used and destroyed
        // in the runner's own thread.
        Recorder recorder(Address::parseOrThrow(m_address), options);
        const TestInfo test = sampleTest(10);
        for (int i = 0; i < m_results; ++i) {
            const RunRecord record = sampleRun(test, QStringLiteral("Ученик %1").arg(i), QStringLiteral("5А"), 5, 1);
            QElapsedTimer timer;
            timer.start();
            const Recorder::Outcome outcome = recorder.record(record, Recorder::Wait::Block);
            // Nanoseconds to milliseconds: 2500000 becomes 2.5.
            times.append(double(timer.nsecsElapsed()) / 1e6);
            // Any place but Nowhere counts as kept, so a run that has not reached the journal yet
            // is still owed to it; deliverAll() settles that debt later.
            if (outcome.kept == Recorder::Kept::Nowhere)
                ++lost;
            else
                kept.append(record.runId);
        }
        // Gives pending work up to a minute before the recorder goes away. What is still in the
        // outbox then is not an error here: load() delivers it afterwards.
        recorder.waitIdle(std::chrono::seconds(60));
    }

private:
    QString m_address;
    QString m_outbox;
    int m_results;
};

} // namespace

class JournalFaultsTest : public QObject
{
    Q_OBJECT

private:
    Journals m_journals;

    // Delivers every outbox left (a runner's next start) and gives how many runs are still kept.
    int deliverAll(const QString &address, const QStringList &outboxes)
    {
        int left = 0;
        for (const QString &path : outboxes) {
            // A path with no file has nothing to deliver and adds nothing to the count.
            if (!QFile::exists(path))
                continue;
            {
                // The inner block destroys this recorder before the outbox is opened again below
                // to be counted.
                Recorder::Options options;
                options.outboxPath = path;
                Recorder recorder(Address::parseOrThrow(address), options);
                recorder.waitIdle(std::chrono::seconds(60));
            }
            left += Outbox(path).count();
        }
        return left;
    }

    void load(bool withFaults)
    {
        const int clients = countFrom("QUIZ_JOURNAL_CLIENTS", 24);
        const int results = countFrom("QUIZ_JOURNAL_RESULTS", 10);
        PostgresServer &server = m_journals.server();
        const QString address = m_journals.newAddress(Postgres);
        // Done once, before any runner starts. The returned store is a temporary and is closed at
        // the end of the statement.
        Store::open(Address::parseOrThrow(address), Store::Mode::Create);

        // Held by pointer because a QThread can be neither copied nor moved.
        std::vector<std::unique_ptr<Client>> runners;
        QStringList outboxes;
        for (int i = 0; i < clients; ++i) {
            // The flag becomes 0 or 1 in the name (load-0-3.sqlite, load-1-3.sqlite), so the two
            // load tests never share an outbox in the common folder.
            outboxes << m_journals.dir().filePath(QStringLiteral("load-%1-%2.sqlite").arg(withFaults).arg(i));
            runners.push_back(std::make_unique<Client>(address, outboxes.last(), results));
        }
        QElapsedTimer wall;
        wall.start();
        for (auto &runner : runners)
            runner->start();
        int stops = 0;
        if (withFaults) {
            // Stopped as a power cut would stop it, at random moments while they record.
            auto *random = QRandomGenerator::global();
            // At most three stops, fewer if the runners finish first. Each round ends with a
            // restart, so the server is up again for the deliveries and counts below.
            while (std::any_of(runners.begin(), runners.end(), [](const auto &r) { return r->isRunning(); }) &&
                   stops < 3) {
                QThread::msleep(random->bounded(100, 600));
                server.stopImmediately();
                ++stops;
                QThread::msleep(random->bounded(50, 400));
                QVERIFY2(server.restart(), qPrintable(server.error()));
            }
        }
        for (auto &runner : runners)
            QVERIFY(runner->wait(600000));
        const qint64 elapsed = wall.elapsed();

        // A set, so a run id given twice would make it smaller than clients * results and fail the
        // size check.
        QSet<QString> kept;
        QList<double> times;
        int lost = 0;
        for (const auto &runner : runners) {
            for (const QString &id : runner->kept)
                kept.insert(id);
            times += runner->times;
            lost += runner->lost;
        }
        QCOMPARE(lost, 0);
        QCOMPARE(kept.size(), clients * results);
        // Must come before the counts: runs still waiting in an outbox are not in the journal yet.
        QCOMPARE(deliverAll(address, outboxes), 0);
        // Together with the distinct count this shows each run stored once: with the defaults, 24
        // x 10 = 240 rows and 240 different ids.
        QCOMPARE(countOf(address, QStringLiteral("SELECT COUNT(*) FROM runs")), qint64(clients) * results);
        QCOMPARE(
            countOf(address, QStringLiteral("SELECT COUNT(DISTINCT run_id) FROM runs")), qint64(clients) * results);
        // Five answer rows for each run, 1200 with the defaults; a run stored without its answers,
        // or with them doubled, fails here.
        QCOMPARE(countOf(address, QStringLiteral("SELECT COUNT(*) FROM run_answers")), qint64(clients) * results * 5);
        // Figures for bench/README.md, not judged here.
        qInfo("%d clients x %d results%s: %lld ms in all; record median %.1f ms, 99th percentile %.1f ms", clients,
            results, withFaults ? qPrintable(QStringLiteral(", %1 immediate stops").arg(stops)) : "", elapsed,
            percentile(times, 0.5), percentile(times, 0.99));
    }

private slots:
    void initTestCase() { QVERIFY2(m_journals.start(), qPrintable(m_journals.server().error())); }

    void load_everyResultOnce() { load(false); }
    void serverStopped_everyResultOnce() { load(true); }

    // Runners killed (SIGKILL) at random moments of recording and of delivering their outbox:
    // each result a runner said it kept is in the journal once after the outbox is delivered,
    // none is there twice.
    void runnersKilled_noResultLostNorTwice()
    {
#ifdef Q_OS_WIN
        QSKIP("kills a child with SIGKILL");
#else
        const int trials = countFrom("QUIZ_JOURNAL_KILLS", 60);
        const QString address = m_journals.newAddress(Postgres);
        Store::open(Address::parseOrThrow(address), Store::Mode::Create);
        // One outbox for all trials, so what a killed child leaves in it is there for the next
        // child.
        const QString outbox = m_journals.dir().filePath(QStringLiteral("kills.sqlite"));
        auto *random = QRandomGenerator::global();
        QSet<QString> said;
        int killed = 0;
        for (int trial = 0; trial < trials; ++trial) {
            QProcess child;
            child.setProcessChannelMode(QProcess::SeparateChannels);
            // Every third straight into the outbox, which the next one's start delivers.
            child.start(QStringLiteral(JOURNAL_KILL_CHILD_PATH),
                {address, outbox, QStringLiteral("20"),
                    trial % 3 == 0 ? QStringLiteral("outbox") : QStringLiteral("record")});
            QVERIFY(child.waitForStarted());
            // False means the child was still running after 5 to 249 ms, and it is killed; one
            // that finished in time must have exited with 0.
            if (!child.waitForFinished(random->bounded(5, 250))) {
                ::kill(pid_t(child.processId()), SIGKILL);
                child.waitForFinished();
                ++killed;
            } else {
                QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
            }
            // Read for killed children too: what they said before the kill is still in the pipe
            // and counts as a promise.
            for (const QByteArray &line : child.readAllStandardOutput().split('\n'))
                if (line.startsWith("kept "))
                    said.insert(QString::fromLatin1(line.mid(5)));
        }
        // With 60 trials at least 16 must have been killed, or the test would pass without having
        // tried much.
        QVERIFY2(killed > trials / 4, qPrintable(QString::number(killed)));
        QCOMPARE(deliverAll(address, {outbox}), 0);
        const std::unique_ptr<Store> store = Store::open(Address::parseOrThrow(address), Store::Mode::Use);
        QSet<QString> inJournal;
        qint64 rows = 0;
        store->forEachRun({}, [&](const RunRow &row) {
            inJournal.insert(row.runId);
            ++rows;
            return true;
        });
        // An id stored twice adds two rows but one set entry, so the numbers would differ.
        QCOMPARE(rows, qint64(inJournal.size()));
        // Checked one way only: a child killed after keeping a result but before saying so leaves
        // a run in the journal that is not in this set.
        for (const QString &id : said)
            QVERIFY2(inJournal.contains(id), qPrintable(id));
        qInfo("%d trials, %d killed; %lld results said kept, %lld in the journal", trials, killed, qint64(said.size()),
            rows);
#endif
    }
};

QTEST_GUILESS_MAIN(JournalFaultsTest)
#include "tst_journal_faults.moc"
