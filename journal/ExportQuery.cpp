#include "journal/ExportQuery.h"

#include "journal/Errors.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace journal {
namespace {

// The filter's conditions over the runs' table r, as the store's readings take them, and the
// one version of the test's file when sha256 is given.
struct Where
{
    QString sql;
    QVariantList values;
};

Where whereOf(const RunFilter &filter, const QString &sha256)
{
    Where where;
    QStringList parts;
    const auto add = [&](const QString &condition, const QVariantList &values) {
        parts << condition;
        where.values << values;
    };
    if (!filter.className.isEmpty())
        add(u"r.class_name = ?"_s, {filter.className});
    if (!filter.pupil.isEmpty())
        add(u"r.pupil = ?"_s, {filter.pupil});
    if (!filter.test.isEmpty())
        add(u"(r.test_title = ? OR r.file_name = ?)"_s, {filter.test, filter.test});
    if (filter.since.isValid())
        add(u"r.started_at >= ?"_s, {utcText(filter.since)});
    if (filter.until.isValid())
        add(u"r.started_at < ?"_s, {utcText(filter.until)});
    if (!sha256.isEmpty())
        add(u"r.test_sha256 = ?"_s, {sha256});
    if (!parts.isEmpty())
        where.sql = u" WHERE "_s + parts.join(u" AND "_s);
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

// The answers and marks of each question of the tests, by file hash and question index: small
// beside the runs (a test's questions are kept once), read before the runs so that no second
// query runs while they are read.
using TestAnswers = QHash<QString, QHash<int, QPair<QStringList, QList<int>>>>;

TestAnswers answersOfTests(Store &store, const Where &where)
{
    TestAnswers tests;
    QSqlQuery q = run(store,
        u"SELECT t.test_sha256, t.question_index, t.answer_text, t.right_flag FROM test_answers t"
        " WHERE t.test_sha256 IN (SELECT DISTINCT r.test_sha256 FROM runs r"_s +
            where.sql + u") ORDER BY t.test_sha256, t.question_index, t.answer_index"_s,
        where.values);
    while (q.next()) {
        auto &question = tests[q.value(0).toString()][q.value(1).toInt()];
        question.first.append(q.value(2).toString());
        question.second.append(q.value(3).toInt());
    }
    return tests;
}

} // namespace

void forEachAsked(
    Store &store, const RunFilter &filter, const QString &sha256, const std::function<bool(const AskedRow &)> &take)
{
    const Where where = whereOf(filter, sha256);
    const TestAnswers tests = answersOfTests(store, where);
    QSqlQuery q = run(store,
        u"SELECT r.run_id, r.state, r.pupil, r.class_name, r.computer, r.test_title, r.file_name, r.test_sha256,"
        " r.asked_count, r.error_count, r.started_at, r.started_offset,"
        " a.position, a.question_index, tq.question_text, a.ticks, a.is_right"
        " FROM runs r JOIN run_answers a ON a.run_id = r.run_id"
        " LEFT JOIN test_questions tq ON tq.test_sha256 = r.test_sha256 AND tq.question_index = a.question_index"_s +
            where.sql + u" ORDER BY r.started_at, r.run_id, a.position"_s,
        where.values);
    AskedRow row;
    while (q.next()) {
        RunRow &r = row.run;
        // The run's columns are read once for its first question.
        if (const QString id = q.value(0).toString(); id != r.runId) {
            r.runId = id;
            r.state = stateFromName(q.value(1).toString()).value_or(RunState::Interrupted);
            r.pupil = q.value(2).toString();
            r.className = q.value(3).toString();
            r.computer = q.value(4).toString();
            r.testTitle = q.value(5).toString();
            r.fileName = q.value(6).toString();
            r.testSha256 = q.value(7).toString();
            r.askedCount = q.value(8).toInt();
            r.errorCount = q.value(9).toInt();
            r.started = timeFromUtcText(q.value(10).toString(), q.value(11).toInt());
        }
        AnswerRow &a = row.answer;
        a.runId = r.runId;
        a.position = q.value(12).toInt();
        a.questionIndex = q.value(13).toInt();
        a.questionText = q.value(14).toString();
        a.ticks.clear();
        for (const QChar c : q.value(15).toString())
            a.ticks.append(c == u'1');
        a.right = q.value(16).toInt() != 0;
        const auto answers = tests.value(r.testSha256).value(a.questionIndex);
        row.answers = answers.first;
        row.rightFlags = answers.second;
        if (!take(row))
            break;
    }
}

QList<TestVersion> testVersions(Store &store, const RunFilter &filter)
{
    const Where where = whereOf(filter, {});
    QSqlQuery q = run(store,
        u"SELECT r.test_sha256, MAX(r.test_title), MAX(r.file_name), MAX(r.questions_in_file), COUNT(*),"
        " MAX(r.started_at) FROM runs r"_s +
            where.sql + u" GROUP BY r.test_sha256 ORDER BY MAX(r.started_at) DESC"_s,
        where.values);
    QList<TestVersion> versions;
    while (q.next())
        versions.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt(),
            q.value(4).toLongLong(), timeFromUtcText(q.value(5).toString(), 0)});
    return versions;
}

} // namespace journal
