// quiztool journal over a SQLite journal of 1,000,000 runs: the export to CSV, the statistics
// of a test of 10,000 runs, and the memory the export holds as the journal grows (the peak of
// the real quiztool run as a process), each against the least plain Qt SQL needs for the same
// rows.
#include "BenchSupport.h"

#include "Cli.h"

#include "journal/Address.h"
#include "journal/ExportQuery.h"
#include "journal/Stats.h"
#include "journal/Store.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <map>
#include <memory>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

using namespace Qt::StringLiterals;

constexpr int QuestionsInTest = 20;

// A journal of `runs` runs, a tenth of a class each, over a school year; the test «Дроби» has
// `statsRuns` of them with their 20 answers each (the other runs' answers, which neither the
// export of runs nor the statistics of «Дроби» read, are left out to keep the file small).
struct Journal
{
    QTemporaryDir dir;
    QString address;
    QString scratch(const QString &name) const { return dir.filePath(name); }
};

void check(QSqlQuery &q, bool ok)
{
    if (!ok)
        qFatal("journal sample: %s", qPrintable(q.lastError().text()));
}

const Journal &journalOf(int runs, int statsRuns)
{
    static std::map<std::pair<int, int>, std::unique_ptr<Journal>> journals;
    std::unique_ptr<Journal> &slot = journals[{runs, statsRuns}];
    if (slot)
        return *slot;
    slot = std::make_unique<Journal>();
    Journal &j = *slot;
    j.address = u"sqlite:"_s + j.dir.filePath(u"journal.sqlite"_s);
    const auto store = journal::Store::open(journal::Address::parseOrThrow(j.address), journal::Store::Mode::Create);
    QSqlDatabase db = store->database();
    QSqlQuery pragma(db);
    // Made once for the benchmark: no need to wait for the disk on each row.
    check(pragma, pragma.exec(u"PRAGMA synchronous=OFF"_s));
    db.transaction();
    const QString sha = QString(64, u'a');
    QSqlQuery test(db);
    check(test,
        test.prepare(u"INSERT INTO tests (test_sha256, title, question_count, first_recorded) VALUES (?, ?, ?, ?)"_s));
    test.addBindValue(sha);
    test.addBindValue(u"Дроби"_s);
    test.addBindValue(QuestionsInTest);
    test.addBindValue(u"2026-09-01T08:00:00.000Z"_s);
    check(test, test.exec());
    QSqlQuery question(db), answer(db);
    check(question,
        question.prepare(u"INSERT INTO test_questions (test_sha256, question_index, question_text, answer_count)"
                         " VALUES (?, ?, ?, 4)"_s));
    check(answer, answer.prepare(u"INSERT INTO test_answers (test_sha256, question_index, answer_index, answer_text,"
                                 " right_flag) VALUES (?, ?, ?, ?, ?)"_s));
    for (int q = 0; q < QuestionsInTest; ++q) {
        question.bindValue(0, sha);
        question.bindValue(1, q);
        question.bindValue(2, u"Вопрос %1: сколько будет %1/2 + 1/4?"_s.arg(q + 1));
        check(question, question.exec());
        for (int a = 0; a < 4; ++a) {
            answer.bindValue(0, sha);
            answer.bindValue(1, q);
            answer.bindValue(2, a);
            answer.bindValue(3, u"ответ %1"_s.arg(a + 1));
            answer.bindValue(4, a == q % 4 ? 1 : 0);
            check(answer, answer.exec());
        }
    }
    QSqlQuery run(db), asked(db);
    check(run, run.prepare(u"INSERT INTO runs (run_id, state, pupil, class_name, computer, os_account, test_title,"
                           " file_name, test_sha256, questions_in_file, wanted_count, asked_count, error_count,"
                           " started_at, started_offset, finished_at, finished_offset)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s));
    check(asked, asked.prepare(u"INSERT INTO run_answers (run_id, position, question_index, ticks, is_right)"
                               " VALUES (?, ?, ?, ?, ?)"_s));
    const QDateTime first(QDate(2026, 9, 1), QTime(6, 0), Qt::UTC);
    const int every = std::max(1, runs / std::max(1, statsRuns));
    const QString otherSha = QString(64, u'b');
    for (int i = 0; i < runs; ++i) {
        const bool ofTest = i % every == 0 && i / every < statsRuns;
        const QString id = u"00000000-0000-4000-8000-%1"_s.arg(i, 12, 10, QChar(u'0'));
        // Ability and luck: errors between 0 and 12.
        const int errors = (i * 7 + i / 13) % 13;
        const QDateTime started = first.addSecs(qint64(i) * 25);
        const QVariantList values{id, i % 50 == 0 ? u"interrupted"_s : u"finished"_s,
            u"Фамилия%1 Имя%2"_s.arg(i % 3000).arg(i % 7), u"%1%2"_s.arg(5 + i % 7).arg(QChar(char16_t(u'А' + i % 4))),
            u"КАБ-%1"_s.arg(i % 30), u"ученик"_s, ofTest ? u"Дроби"_s : u"Тест %1"_s.arg(i % 40),
            ofTest ? u"drobi.tst"_s : u"test%1.tst"_s.arg(i % 40), ofTest ? sha : otherSha, QuestionsInTest,
            QuestionsInTest, QuestionsInTest, errors, journal::utcText(started), 3 * 3600,
            journal::utcText(started.addSecs(600)), 3 * 3600};
        for (int v = 0; v < values.size(); ++v)
            run.bindValue(v, values[v]);
        check(run, run.exec());
        if (!ofTest)
            continue;
        for (int q = 0; q < QuestionsInTest; ++q) {
            // The first `errors` questions of the run wrong, the later ones of the test the
            // harder: each question's rightness follows the run's score.
            const bool right = (q + i) % QuestionsInTest >= errors;
            QString ticks(4, u'0');
            ticks[right ? q % 4 : (q + 1) % 4] = u'1';
            asked.bindValue(0, id);
            asked.bindValue(1, q + 1);
            asked.bindValue(2, q);
            asked.bindValue(3, ticks);
            asked.bindValue(4, right ? 1 : 0);
            check(asked, asked.exec());
        }
    }
    db.commit();
    return j;
}

int runQuiztool(const QStringList &arguments)
{
    QByteArray in, out, err;
    QBuffer inBuffer(&in), outBuffer(&out), errBuffer(&err);
    inBuffer.open(QIODevice::ReadOnly);
    outBuffer.open(QIODevice::WriteOnly);
    errBuffer.open(QIODevice::WriteOnly);
    quiztool::Console console{inBuffer, outBuffer, errBuffer};
    const int status = quiztool::run(arguments, console);
    if (status != 0)
        qFatal("quiztool %s: %s", qPrintable(arguments.join(u' ')), err.constData());
    return status;
}

// The least Qt SQL needs for the same rows: one forward-only SELECT of the columns, each row
// joined with ';' and written out.
void plainExport(const Journal &j, const QString &path)
{
    const auto store = journal::Store::open(journal::Address::parseOrThrow(j.address), journal::Store::Mode::Use);
    QSqlQuery q(store->database());
    q.setForwardOnly(true);
    check(q, q.exec(u"SELECT started_at, class_name, pupil, test_title, asked_count, error_count, state, computer,"
                    " run_id FROM runs ORDER BY started_at, run_id"_s));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    while (q.next()) {
        QStringList fields;
        for (int c = 0; c < 9; ++c)
            fields << q.value(c).toString();
        file.write((fields.join(u';') + u"\r\n"_s).toUtf8());
    }
}

void BM_ExportCsv(benchmark::State &state)
{
    const int runs = int(state.range(0));
    const Journal &j = journalOf(runs, 10000);
    const QString out = j.scratch(u"runs.csv"_s), plain = j.scratch(u"plain.csv"_s);
    const std::string name = "export " + std::to_string(runs) + " runs to CSV";
    const auto measured = [&] {
        runQuiztool({u"journal"_s, u"export"_s, j.address, u"--csv"_s, u"--force"_s, u"-o"_s, out});
    };
    bench::timePairs(state, name, 2.0, measured, [&] { plainExport(j, plain); });
    if (runs == 1000000)
        bench::requireAtMost(name, 5000, "< 5 s");
}

void BM_Stats(benchmark::State &state)
{
    const Journal &j = journalOf(1000000, 10000);
    const auto store = journal::Store::open(journal::Address::parseOrThrow(j.address), journal::Store::Mode::Use);
    journal::RunFilter filter;
    filter.test = u"Дроби"_s;
    const std::string name = "stats of a test of 10,000 runs (journal of 1,000,000)";
    bench::timePairs(
        state, name, 3.0,
        [&] {
            const QList<journal::TestVersion> versions = journal::testVersions(*store, filter);
            return journal::testStats(*store, filter, versions.value(0).sha256).questions.size();
        },
        [&] {
            // The same answers' rows read and counted.
            QSqlQuery q(store->database());
            q.setForwardOnly(true);
            check(q, q.exec(u"SELECT r.run_id, r.state, r.error_count, a.question_index, a.ticks, a.is_right"
                            " FROM runs r JOIN run_answers a ON a.run_id = r.run_id"
                            " WHERE r.test_title = 'Дроби' ORDER BY r.started_at, r.run_id, a.position"_s));
            qint64 right = 0;
            while (q.next())
                right += q.value(5).toInt();
            return right;
        });
    bench::requireAtMost(name, 1000, "< 1 s");
}

// The peak resident memory of the real quiztool exporting the whole journal, in a process of
// its own. It is started through a shell that replaces itself with it: the kernel keeps the
// high-water mark of the memory a process had before its exec, which for a process spawned
// straight from here would be this benchmark's own.
double peakMegabytesOf(const QStringList &arguments)
{
    std::vector<QByteArray> bytes{"/bin/sh", "-c", "exec \"$0\" \"$@\"", QByteArray(QUIZTOOL_PATH)};
    for (const QString &a : arguments)
        bytes.push_back(a.toUtf8());
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv.data(), environ) != 0)
        qFatal("cannot start quiztool");
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        qFatal("quiztool failed");
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_ExportMemory(benchmark::State &state)
{
    const Journal &small = journalOf(10000, 10000);
    const Journal &large = journalOf(1000000, 10000);
    const bool xlsx = state.range(0) == 1;
    const QString format = xlsx ? u"--xlsx"_s : u"--csv"_s;
    double smallPeak = 0, largePeak = 0;
    for (auto _ : state) {
        smallPeak = peakMegabytesOf(
            {u"journal"_s, u"export"_s, small.address, format, u"--force"_s, u"-o"_s, small.scratch(u"memory"_s)});
        largePeak = peakMegabytesOf(
            {u"journal"_s, u"export"_s, large.address, format, u"--force"_s, u"-o"_s, large.scratch(u"memory"_s)});
        state.SetIterationTime(1);
    }
    state.counters["peak_10k_MB"] = smallPeak;
    state.counters["peak_1M_MB"] = largePeak;
    bench::Figure f;
    f.name = std::string("peak memory of an export to ") + (xlsx ? "XLSX" : "CSV") + ", 1,000,000 runs against 10,000";
    f.measured = largePeak;
    f.baseline = smallPeak;
    f.unit = "MB";
    f.ratio = smallPeak > 0 ? largePeak / smallPeak : 0;
    f.goal = 1.25;
    f.met = f.ratio <= f.goal;
    bench::record(f);
}

BENCHMARK(BM_ExportCsv)->Arg(10000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Stats)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ExportMemory)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return bench::runAll(argc, argv, "quiztool journal: export and statistics");
}
