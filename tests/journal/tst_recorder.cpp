// The runner's recorder against both backends: the outbox delivered at the start, after a
// result and on demand, each run exactly once in the journal; a server that is down or does
// not answer leaves the result in the outbox within the limit.

#include "JournalSupport.h"

#include "journal/Outbox.h"
#include "journal/Recorder.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

#ifndef Q_OS_WIN
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

using namespace journal;
using namespace journal_test;

namespace {

QStringList runIds(const QString &address)
{
    const std::unique_ptr<Store> store = Store::open(Address::parseOrThrow(address), Store::Mode::Use);
    QStringList ids;
    store->forEachRun({}, [&ids](const RunRow &row) {
        ids.append(row.runId);
        return true;
    });
    ids.sort();
    return ids;
}

} // namespace

class RecorderTest : public QObject
{
    Q_OBJECT

private:
    Journals m_journals;
    int m_outboxes = 0;

    QString newOutbox() { return m_journals.dir().filePath(QStringLiteral("outbox%1.sqlite").arg(++m_outboxes)); }
    static void backendColumn()
    {
        QTest::addColumn<QString>("backend");
        forBothBackends([](const QString &backend) { QTest::newRow(qPrintable(backend)) << backend; });
    }

private slots:
    void initTestCase() { QVERIFY2(m_journals.start(), qPrintable(m_journals.server().error())); }

    // What an earlier start left in the outbox goes at the next, each run once, also one that
    // had reached the journal before the outbox let it go.
    void outbox_deliveredAtStart_eachRunOnce_data() { backendColumn(); }
    void outbox_deliveredAtStart_eachRunOnce()
    {
        QFETCH(QString, backend);
        const QString address = m_journals.newAddress(backend);
        const QString outboxPath = newOutbox();
        QStringList expected;
        {
            const std::unique_ptr<Store> store = Store::open(Address::parseOrThrow(address), Store::Mode::Create);
            Outbox outbox(outboxPath);
            for (int i = 0; i < 3; ++i) {
                const RunRecord run =
                    sampleRun(sampleTest(3), QStringLiteral("Ученик %1").arg(i), QStringLiteral("5А"));
                outbox.keep(run, address);
                outbox.keep(run, address); // kept once
                expected << run.runId;
                if (i == 0)
                    QVERIFY(store->record(run));
            }
            // Another journal's result stays for that journal.
            outbox.keep(sampleRun(sampleTest(3), QStringLiteral("Чужой"), QStringLiteral("5А")),
                QStringLiteral("sqlite:/elsewhere"));
            QCOMPARE(outbox.count(), 4);
        }
        expected.sort();
        Recorder::Options options;
        options.outboxPath = outboxPath;
        Recorder recorder(Address::parseOrThrow(address), options);
        QSignalSpy delivered(&recorder, &Recorder::outboxDelivered);
        QVERIFY(delivered.wait(10000));
        QCOMPARE(delivered.first().at(0).toInt(), 3);
        QCOMPARE(delivered.first().at(1).toInt(), 1);
        QCOMPARE(runIds(address), expected);
        QCOMPARE(Outbox(outboxPath).pending(address, 10).size(), 0);
    }

    // A server that is down: the result goes to the outbox at once; once the server is back,
    // the next delivery brings it, and a result taken brings the rest along.
    void serverDown_outbox_thenDelivered()
    {
        PostgresServer &server = m_journals.server();
        const QString address = m_journals.newAddress(Postgres);
        Store::open(Address::parseOrThrow(address), Store::Mode::Create);
        Recorder::Options options;
        options.outboxPath = newOutbox();
        Recorder recorder(Address::parseOrThrow(address), options);
        QVERIFY(recorder.waitIdle(std::chrono::seconds(10)));

        server.stop();
        const RunRecord first = sampleRun(sampleTest(3), QStringLiteral("Аня"), QStringLiteral("5А"));
        const RunRecord second = sampleRun(sampleTest(3), QStringLiteral("Боря"), QStringLiteral("5А"));
        const Recorder::Outcome outcome = recorder.record(first, Recorder::Wait::Block);
        QCOMPARE(outcome.kept, Recorder::Kept::Outbox);
        QVERIFY2(outcome.reason.contains(QStringLiteral("сервер не отвечает")), qPrintable(outcome.reason));
        QVERIFY(recorder.waitIdle(std::chrono::seconds(10)));
        QCOMPARE(Outbox(options.outboxPath).count(), 1);

        QVERIFY2(server.restart(), qPrintable(server.error()));
        QSignalSpy delivered(&recorder, &Recorder::outboxDelivered);
        QCOMPARE(recorder.record(second).kept, Recorder::Kept::Journal);
        QVERIFY(recorder.waitIdle(std::chrono::seconds(10)));
        QStringList both{first.runId, second.runId};
        both.sort();
        QCOMPARE(runIds(address), both);
        QCOMPARE(Outbox(options.outboxPath).count(), 0);
        QVERIFY(!delivered.isEmpty());
    }

    // A server that takes the connection and never answers: the caller waits the limit and no
    // longer, the result is in the outbox, once, also after the recorder's own try gave up.
    void silentServer_outboxAtTheLimit()
    {
#ifdef Q_OS_WIN
        QSKIP("a listening socket that never answers is made with POSIX calls");
#else
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof where;
        QVERIFY(::bind(fd, reinterpret_cast<sockaddr *>(&where), sizeof where) == 0);
        QVERIFY(::listen(fd, 16) == 0);
        QVERIFY(::getsockname(fd, reinterpret_cast<sockaddr *>(&where), &length) == 0);
        const QString address =
            QStringLiteral("postgresql://runner@127.0.0.1:%1/quiz?sslmode=disable&gssencmode=disable")
                .arg(ntohs(where.sin_port));

        Recorder::Options options;
        options.outboxPath = newOutbox();
        options.limit = std::chrono::milliseconds(300);
        {
            Recorder recorder(Address::parseOrThrow(address), options);
            const RunRecord run = sampleRun(sampleTest(2), QStringLiteral("Аня"), QStringLiteral("5А"));
            QElapsedTimer timer;
            timer.start();
            const Recorder::Outcome outcome = recorder.record(run);
            // Well below libpq's own 2 s (timings are the benchmark's; this only tells the
            // limit from the connection's timeout).
            QVERIFY2(timer.elapsed() < 1900, qPrintable(QString::number(timer.elapsed())));
            QCOMPARE(outcome.kept, Recorder::Kept::Outbox);
            QVERIFY2(outcome.reason.contains(QStringLiteral("не ответил")), qPrintable(outcome.reason));
            QVERIFY(recorder.waitIdle(std::chrono::seconds(20)));
        }
        ::close(fd);
        Outbox outbox(options.outboxPath);
        QCOMPARE(outbox.count(), 1);
#endif
    }

    // A start is told to the journal; the classes are read at the start and after each result.
    void starts_andClasses_data()
    {
        backendColumn();
    }
    void starts_andClasses()
    {
        QFETCH(QString, backend);
        const QString address = m_journals.newAddress(backend);
        const std::unique_ptr<Store> store = Store::open(Address::parseOrThrow(address), Store::Mode::Create);
        Recorder::Options options;
        options.outboxPath = newOutbox();
        Recorder recorder(Address::parseOrThrow(address), options);
        QSignalSpy classes(&recorder, &Recorder::classesRead);
        const RunRecord run = sampleRun(sampleTest(2), QStringLiteral("Аня"), QStringLiteral("8Г"));
        recorder.noteStart({run.runId, run.pupil, run.className, run.computer, run.test.title, run.test.fileName,
            run.test.sha256, run.started});
        QCOMPARE(recorder.record(run).kept, Recorder::Kept::Journal);
        QVERIFY(recorder.waitIdle(std::chrono::seconds(10)));
        QCOMPARE(recorder.knownClasses(), QStringList{QStringLiteral("8Г")});
        QCOMPARE(classes.size(), 2);
        QSqlQuery query(store->database());
        QVERIFY(query.exec(QStringLiteral("SELECT pupil FROM run_starts")) && query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("Аня"));
        QVERIFY(!QFile::exists(options.outboxPath)); // never needed, never made
    }
};

QTEST_GUILESS_MAIN(RecorderTest)
#include "tst_recorder.moc"
