#include "journal/ExportQuery.h"

#include "journal/Errors.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace journal {
namespace {

// The filter's conditions over the runs' table r, and the one version of the test's file when
// sha256 is given.
RunWhere whereOfVersion(const RunFilter &filter, const QString &sha256)
{
    RunWhere where = whereOf(filter, u"r"_s);
    if (!sha256.isEmpty()) {
        where.sql += (where.sql.isEmpty() ? u" WHERE "_s : u" AND "_s) + u"r.test_sha256 = ?"_s;
        where.values << sha256;
    }
    return where;
}

QSqlQuery run(Store &store, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(store.database());
    // Rows one at a time (PostgreSQL's single-row mode), never the whole result.
    query.setForwardOnly(true);
    bool ok = query.prepare(sql);
    for (qsizetype i = 0; ok && i < values.size(); ++i)
        query.bindValue(int(i), values[i]);
    if (!ok || !query.exec())
        throw JournalError(
            u"Журнал «%1» не ответил на запрос: %2."_s.arg(store.address().text, query.lastError().text().trimmed()));
    return query;
}

// A start as the journal keeps it ("2027-01-04T09:05:41.000Z", the form utcText() writes) at
// its offset, read by its fixed places: the exports read a million of them, and a general
// parse of the text takes longer than the rest of a row. Another form goes the general way.
QDateTime startOf(const QVariant &text, int offsetSeconds)
{
    const QString t = text.toString();
    const auto digits = [&t](qsizetype at, qsizetype n, int &value) {
        value = 0;
        for (qsizetype i = at; i < at + n; ++i) {
            const char16_t c = t[i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            value = value * 10 + (c - u'0');
        }
        return true;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, ms = 0;
    if (t.size() == 24 && t[4] == u'-' && t[7] == u'-' && t[10] == u'T' && t[13] == u':' && t[16] == u':' &&
        t[19] == u'.' && t[23] == u'Z' && digits(0, 4, y) && digits(5, 2, mo) && digits(8, 2, d) && digits(11, 2, h) &&
        digits(14, 2, mi) && digits(17, 2, sec) && digits(20, 3, ms)) {
        const QDate date(y, mo, d);
        if (date.isValid() && h < 24 && mi < 60 && sec < 60) {
            constexpr qint64 UnixEpochDay = 2440588;
            const qint64 msecs =
                (date.toJulianDay() - UnixEpochDay) * 86400000 + h * 3600000 + mi * 60000 + sec * 1000 + ms;
            return QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone(offsetSeconds));
        }
    }
    return timeFromUtcText(t, offsetSeconds);
}

// The texts, answers and marks of each question of the tests, by file hash and question index:
// small beside the runs (a test's questions are kept once), read before the runs so that no
// second query runs while they are read.
struct QuestionOfTest
{
    QString text;
    QStringList answers;
    QList<int> rightFlags;
};
using TestQuestions = QHash<QString, QHash<int, QuestionOfTest>>;

TestQuestions questionsOfTests(Store &store, const RunWhere &where)
{
    TestQuestions tests;
    const QString ofRuns = u" WHERE t.test_sha256 IN (SELECT DISTINCT r.test_sha256 FROM runs r"_s + where.sql + u")"_s;
    {
        QSqlQuery q = run(store,
            u"SELECT t.test_sha256, t.question_index, t.question_text FROM test_questions t"_s + ofRuns, where.values);
        while (q.next())
            tests[q.value(0).toString()][q.value(1).toInt()].text = q.value(2).toString();
    }
    // One query at a time on the connection: PostgreSQL's rows one by one allow no other.
    QSqlQuery q = run(store,
        u"SELECT t.test_sha256, t.question_index, t.answer_text, t.right_flag FROM test_answers t"_s + ofRuns +
            u" ORDER BY t.test_sha256, t.question_index, t.answer_index"_s,
        where.values);
    while (q.next()) {
        QuestionOfTest &question = tests[q.value(0).toString()][q.value(1).toInt()];
        question.answers.append(q.value(2).toString());
        question.rightFlags.append(q.value(3).toInt());
    }
    return tests;
}

// The columns of a run that the exports show, in this order; the statistics and the answers
// also need the test's file (the last two).
const QString RunColumns = u"r.run_id, r.state, r.pupil, r.class_name, r.computer, r.test_title, r.asked_count,"
                           " r.error_count, r.started_at, r.started_offset"_s;
const QString TestColumns = u", r.file_name, r.test_sha256"_s;
constexpr int RunColumnCount = 12;

void readRun(const QSqlQuery &q, RunRow &r, bool withTest)
{
    r.runId = q.value(0).toString();
    r.state = stateFromName(q.value(1).toString()).value_or(RunState::Interrupted);
    r.pupil = q.value(2).toString();
    r.className = q.value(3).toString();
    r.computer = q.value(4).toString();
    r.testTitle = q.value(5).toString();
    r.askedCount = q.value(6).toInt();
    r.errorCount = q.value(7).toInt();
    r.started = startOf(q.value(8), q.value(9).toInt());
    if (withTest) {
        r.fileName = q.value(10).toString();
        r.testSha256 = q.value(11).toString();
    }
}

} // namespace

void forEachExportRun(Store &store, const RunFilter &filter, const std::function<bool(const RunRow &)> &take)
{
    const RunWhere where = whereOf(filter, u"r"_s);
    QSqlQuery q =
        run(store, u"SELECT "_s + RunColumns + u" FROM runs r"_s + where.sql + u" ORDER BY r.started_at, r.run_id"_s,
            where.values);
    RunRow row;
    while (q.next()) {
        readRun(q, row, false);
        if (!take(row))
            break;
    }
}

void forEachAsked(Store &store, const RunFilter &filter, const QString &sha256, AskedColumns columns,
    const std::function<bool(const AskedRow &)> &take)
{
    const RunWhere where = whereOfVersion(filter, sha256);
    const TestQuestions tests = questionsOfTests(store, where);
    const bool all = columns == AskedColumns::All;
    // The statistics read a run's id, state and errors only: each column more is read for
    // every asked question.
    const QString runColumns = all ? RunColumns + TestColumns : u"r.run_id, r.state, r.error_count, r.test_sha256"_s;
    const int answerAt = all ? RunColumnCount : 4;
    QSqlQuery q = run(store,
        u"SELECT "_s + runColumns +
            u", a.position, a.question_index, a.ticks, a.is_right FROM runs r JOIN run_answers a ON a.run_id = r.run_id"_s +
            where.sql + u" ORDER BY r.started_at, r.run_id, a.position"_s,
        where.values);
    AskedRow row;
    const QHash<int, QuestionOfTest> *questions = nullptr;
    while (q.next()) {
        // The run's columns are read once, for its first question.
        if (const QString id = q.value(0).toString(); id != row.run.runId) {
            if (all) {
                readRun(q, row.run, true);
            } else {
                row.run.runId = id;
                row.run.state = stateFromName(q.value(1).toString()).value_or(RunState::Interrupted);
                row.run.errorCount = q.value(2).toInt();
                row.run.testSha256 = q.value(3).toString();
            }
            const auto test = tests.constFind(row.run.testSha256);
            questions = test == tests.cend() ? nullptr : &*test;
        }
        AnswerRow &a = row.answer;
        a.runId = row.run.runId;
        a.position = q.value(answerAt).toInt();
        a.questionIndex = q.value(answerAt + 1).toInt();
        a.ticks.clear();
        for (const QChar c : q.value(answerAt + 2).toString())
            a.ticks.append(c == u'1');
        a.right = q.value(answerAt + 3).toInt() != 0;
        const auto question =
            questions ? questions->constFind(a.questionIndex) : QHash<int, QuestionOfTest>::const_iterator();
        if (questions && question != questions->cend()) {
            a.questionText = question->text;
            row.answers = question->answers;
            row.rightFlags = question->rightFlags;
        } else {
            a.questionText.clear();
            row.answers.clear();
            row.rightFlags.clear();
        }
        if (!take(row))
            break;
    }
}

QList<TestVersion> testVersions(Store &store, const RunFilter &filter)
{
    RunWhere where = whereOf(filter, u"r"_s);
    if (!filter.test.isEmpty()) {
        // The tests' titles are kept with the tests: a title finds its files without reading
        // every run, which a file's name (kept with each run) would take.
        QStringList files;
        QVariantList hashes;
        {
            QSqlQuery q = run(store, u"SELECT test_sha256 FROM tests WHERE title = ?"_s, {filter.test});
            while (q.next()) {
                files << u"?"_s;
                hashes << q.value(0);
            }
        }
        if (!hashes.isEmpty()) {
            where.sql += u" AND r.test_sha256 IN (%1)"_s.arg(files.join(u", "_s));
            where.values += hashes;
        }
    }
    QSqlQuery q = run(store,
        u"SELECT r.test_sha256, MAX(r.test_title), MAX(r.file_name), MAX(r.questions_in_file), COUNT(*),"
        " MAX(r.started_at) FROM runs r"_s +
            where.sql + u" GROUP BY r.test_sha256 ORDER BY MAX(r.started_at) DESC"_s,
        where.values);
    QList<TestVersion> versions;
    while (q.next())
        versions.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt(),
            q.value(4).toLongLong(), startOf(q.value(5), 0)});
    return versions;
}

} // namespace journal
