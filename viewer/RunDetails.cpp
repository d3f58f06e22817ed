/*
 * Reads one run for display with three statements: the run's own row, the answers of its test, and
 * the questions asked with the pupil's ticks. The test_sha256 found in the first selects the rows
 * of the other two, so texts and answers come from the very version of the test that the run
 * names. The answers are gathered by question index before the last statement runs, then attached
 * to each asked question.
 */
#include "RunDetails.h"

#include "journal/Errors.h"
#include "journal/Marks.h"
#include "journal/Store.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace viewer {

namespace {

// Prepares, binds the values to the ? marks in order, and executes. The query comes back standing
// before its first row, so callers must call next(). A failed prepare skips the binding and the
// execution and ends in the same exception as a failed execution.
QSqlQuery run(journal::Store &store, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(store.database());
    query.setForwardOnly(true);
    bool ok = query.prepare(sql);
    for (qsizetype i = 0; ok && i < values.size(); ++i)
        query.bindValue(int(i), values.at(i));
    if (!ok || !query.exec())
        throw journal::JournalError(QStringLiteral("Журнал «%1» не ответил: %2.")
                                        .arg(store.address().text, query.lastError().text().trimmed()));
    return query;
}

} // namespace

RunDetails readRunDetails(journal::Store &store, const QString &runId)
{
    RunDetails details;
    QString sha256;
    {
        // The enclosing block ends this query before the next one starts on the connection.
        QSqlQuery query = run(store,
            QStringLiteral("SELECT state, pupil, class_name, computer, test_title, test_sha256, asked_count,"
                           " error_count, started_at, started_offset, finished_at, finished_offset"
                           " FROM runs WHERE run_id = ?"),
            {runId});
        if (!query.next())
            throw journal::JournalError(
                QStringLiteral("Этого прохождения в журнале «%1» уже нет.").arg(store.address().text));
        details.runId = runId;
        // A state name that is not known counts as Interrupted rather than as an error.
        details.state = journal::stateFromName(query.value(0).toString()).value_or(journal::RunState::Interrupted);
        details.pupil = query.value(1).toString();
        details.className = query.value(2).toString();
        details.computer = query.value(3).toString();
        details.testTitle = query.value(4).toString();
        sha256 = query.value(5).toString();
        details.askedCount = query.value(6).toInt();
        details.errorCount = query.value(7).toInt();
        details.started = journal::timeFromUtcText(query.value(8).toString(), query.value(9).toInt());
        details.finished = journal::timeFromUtcText(query.value(10).toString(), query.value(11).toInt());
    }
    // The mark is worked out at each reading from the two counts and the store's thresholds for
    // this title.
    details.mark =
        journal::markOf(details.state, details.askedCount, details.errorCount, store.markThresholds(details.testTitle));

    // The answers of the test's questions first: one query at a time on the connection.
    QHash<int, QStringList> answers;
    // Filled from the same rows as answers, so a question's flags match its answers one to one.
    QHash<int, QList<int>> flags;
    {
        QSqlQuery query = run(store,
            QStringLiteral("SELECT question_index, answer_text, right_flag FROM test_answers WHERE test_sha256 = ?"
                           " ORDER BY question_index, answer_index"),
            {sha256});
        while (query.next()) {
            const int question = query.value(0).toInt();
            answers[question].append(query.value(1).toString());
            flags[question].append(query.value(2).toInt());
        }
    }
    // The LEFT JOIN keeps an asked question that has no row in test_questions; its text is then
    // empty. The hash is bound first because its ? stands in the join, ahead of the run id's.
    QSqlQuery query = run(store,
        QStringLiteral("SELECT a.position, a.question_index, q.question_text, a.ticks, a.is_right"
                       " FROM run_answers a LEFT JOIN test_questions q ON q.test_sha256 = ?"
                       " AND q.question_index = a.question_index WHERE a.run_id = ? ORDER BY a.position"),
        {sha256, runId});
    while (query.next()) {
        AskedDetail asked;
        asked.position = query.value(0).toInt();
        asked.questionIndex = query.value(1).toInt();
        asked.text = query.value(2).toString();
        // One character per tick: "0100" gives false, true, false, false. Any character but "1"
        // counts as not ticked.
        for (const QChar c : query.value(3).toString())
            asked.ticks.append(c == QLatin1Char('1'));
        asked.right = query.value(4).toInt() != 0;
        asked.answers = answers.value(asked.questionIndex);
        asked.rightFlags = flags.value(asked.questionIndex);
        details.asked.append(std::move(asked));
    }
    return details;
}

} // namespace viewer
