// How long the runner's result box waits for the journal: a result recorded through the
// recorder (its thread, then the outbox past the limit), against the same record written
// straight into the store on the caller's thread, into a SQLite file and a PostgreSQL server
// of the benchmark's own; and against a server that is down or never answers.
#include "BenchSupport.h"

#include "support/PostgresServer.h"

#include "journal/Address.h"
#include "journal/Outbox.h"
#include "journal/Recorder.h"
#include "journal/Store.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QUuid>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

namespace {

QTemporaryDir *folder = nullptr;
PostgresServer *server = nullptr;
int counter = 0;

// A run as a pupil leaves it: a test of 30 questions, 10 of them asked.
journal::RunRecord sampleRun()
{
    journal::RunRecord run;
    run.runId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    run.pupil = QStringLiteral("Иванова Мария");
    run.className = QStringLiteral("7Б");
    run.computer = QStringLiteral("класс-3");
    run.osAccount = QStringLiteral("ученик");
    run.test.title = QStringLiteral("Природа");
    run.test.fileName = QStringLiteral("Природа.tst");
    run.test.sha256 = QString::fromLatin1(QCryptographicHash::hash("bench", QCryptographicHash::Sha256).toHex());
    for (int i = 0; i < 30; ++i)
        run.test.questions.append({QStringLiteral("Вопрос %1 о природе родного края").arg(i),
            {QStringLiteral("да"), QStringLiteral("нет"), QStringLiteral("не знаю")}, {1, 0, 0}});
    run.wantedCount = 10;
    run.askedCount = 10;
    run.errorCount = 2;
    run.started = QDateTime::currentDateTime();
    run.finished = run.started.addSecs(300);
    for (int i = 0; i < 10; ++i)
        run.asked.append({i * 3, {true, false, false}, i >= 2});
    return run;
}

QString sqliteAddress()
{
    return QStringLiteral("sqlite:") + folder->filePath(QStringLiteral("journal%1.sqlite").arg(++counter));
}

QString postgresAddress()
{
    return server->uri(PostgresServer::Superuser, server->newDatabase());
}

// A healthy journal: the recorder, against Store::record on this thread.
void healthy(benchmark::State &state, const std::string &name, const QString &address)
{
    const journal::Address parsed = journal::Address::parseOrThrow(address);
    const std::unique_ptr<journal::Store> direct = journal::Store::open(parsed, journal::Store::Mode::Create);
    journal::Recorder::Options options;
    options.outboxPath = folder->filePath(QStringLiteral("outbox%1.sqlite").arg(++counter));
    journal::Recorder recorder(parsed, options);
    recorder.waitIdle(std::chrono::seconds(10));
    bench::timePairs(
        state, name, 0, [&] { return recorder.record(sampleRun()).kept == journal::Recorder::Kept::Journal; },
        [&] { return direct->record(sampleRun()); });
    bench::requireAtMost(name, 100, "< 100 ms");
}

void BM_RecordSqlite(benchmark::State &state)
{
    healthy(state, "A result recorded, SQLite file, against Store::record on the caller's thread", sqliteAddress());
}

void BM_RecordPostgres(benchmark::State &state)
{
    healthy(state, "A result recorded, PostgreSQL on 127.0.0.1, against Store::record on the caller's thread",
        postgresAddress());
}

// A server that cannot be had: the recorder, against the outbox written on this thread.
void dead(benchmark::State &state, const std::string &name, const QString &address)
{
    journal::Recorder::Options options;
    options.outboxPath = folder->filePath(QStringLiteral("outbox%1.sqlite").arg(++counter));
    journal::Recorder recorder(journal::Address::parseOrThrow(address), options);
    journal::Outbox outbox(folder->filePath(QStringLiteral("outbox%1.sqlite").arg(++counter)));
    bench::timePairs(
        state, name, 0, [&] { return recorder.record(sampleRun()).kept == journal::Recorder::Kept::Outbox; },
        [&] {
            outbox.keep(sampleRun(), address);
            return true;
        });
    bench::requireAtMost(name, 2100, "< 2100 ms");
}

void BM_RecordServerDown(benchmark::State &state)
{
    dead(state, "A result into the outbox, nothing listens at the port, against Outbox::keep",
        QStringLiteral("postgresql://runner@127.0.0.1:1/quiz"));
}

void BM_RecordServerSilent(benchmark::State &state)
{
    // Takes connections and never answers them.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof where;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&where), sizeof where) != 0 || ::listen(fd, 64) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&where), &length) != 0) {
        state.SkipWithError("no listening socket on 127.0.0.1");
        if (fd >= 0)
            ::close(fd);
        return;
    }
    dead(state, "A result into the outbox, a server that never answers, against Outbox::keep",
        QStringLiteral("postgresql://runner@127.0.0.1:%1/quiz").arg(ntohs(where.sin_port)));
    ::close(fd);
}

} // namespace

BENCHMARK(BM_RecordSqlite)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordPostgres)->Iterations(50)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordServerDown)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordServerSilent)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    PostgresServer postgres;
    if (!postgres.start()) {
        fprintf(stderr, "PostgreSQL: %s\n", qPrintable(postgres.error()));
        return 1;
    }
    folder = &dir;
    server = &postgres;
    return bench::runAll(argc, argv, "Journal");
}
