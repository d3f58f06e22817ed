#pragma once

#include "Address.h"
#include "Marks.h"
#include "Record.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

namespace journal {

// Which runs a reading or a removal takes; an empty field takes every run.
struct RunFilter
{
    QString className; // exactly this class
    QString test; // a test's title or its file's name, exactly
    QString pupil; // exactly this pupil
    QDateTime since; // started at or after
    QDateTime until; // started before
};

// A filter's conditions for a statement over the runs' table: " WHERE ..." (empty when the
// filter takes every run), its columns prefixed with table when one is named ("r.class_name"),
// and the values to bind in their order. Every reading of runs filters through this one.
struct RunWhere
{
    QString sql;
    QVariantList values;
};
RunWhere whereOf(const RunFilter &filter, const QString &table = {});

// One run as the journal has it.
struct RunRow
{
    QString runId;
    RunState state = RunState::Finished;
    QString pupil;
    QString className;
    QString computer;
    QString osAccount;
    QString testTitle;
    QString fileName;
    QString testSha256;
    int questionsInFile = 0;
    int wantedCount = 0;
    int askedCount = 0;
    int errorCount = 0;
    QDateTime started; // at the offset it was recorded with
    QDateTime finished;
};

// One asked question of a run, with the question's text from its test.
struct AnswerRow
{
    QString runId;
    int position = 0; // 1 for the first question asked
    int questionIndex = 0; // its place in the file, from 0
    QString questionText;
    QList<bool> ticks;
    bool right = false;
};

// One journal, open through one connection of Qt SQL (QSQLITE or QPSQL), on the thread that
// opened it. Every statement is prepared with its values bound; every change is one
// transaction. Failures raise JournalError with a Russian message.
class Store
{
public:
    // The version of the tables this program makes and reads.
    static constexpr int SchemaVersion = 2;
    // The oldest version used as it is, without an upgrade: what came after it only adds what
    // the teacher's window keeps (the marks' thresholds), so a runner goes on recording into it.
    static constexpr int OldestUsableVersion = 1;

    enum class Mode {
        // The tables must be there, of a version from OldestUsableVersion to this one.
        Use,
        // Tables missing are made, an older version upgraded (quiztool journal init; a runner
        // does so for a SQLite file).
        Create,
    };

    // Opens the journal; a journal of a newer version is refused and left as it is.
    static std::unique_ptr<Store> open(const Address &address, Mode mode);
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    const Address &address() const { return m_address; }
    // The connection, for a model or a query of its own on this thread.
    QSqlDatabase database() const;
    // The version the journal's tables have.
    int schemaVersion();

    // PostgreSQL: the group roles quiz_runner (adds results, reads only the tests and the
    // classes) and quiz_teacher (reads and removes), made when missing, with their grants on
    // the journal's tables. Nothing on SQLite, whose file has no roles.
    void grantRoles();
    // Brings a journal of an older version to this one, all steps in one transaction (on
    // PostgreSQL with the roles' grants when the roles are there).
    void upgrade();

    // The thresholds of a test's marks, by its title: the defaults where none were set (and
    // in a journal older than the thresholds).
    MarkThresholds markThresholds(const QString &testTitle);
    // Keeps them (upgrading an older journal first); thresholds that are not valid() are refused.
    void setMarkThresholds(const QString &testTitle, const MarkThresholds &thresholds);

    // Adds a finished or interrupted run with its answers, its test (once per file hash) and
    // its class; a run already there (the same run id) is left as it is. Returns whether it
    // was added.
    bool record(const RunRecord &run);
    // Notes a run's start.
    void recordStart(const RunStart &start);
    // The classes runs were recorded for, in order.
    QStringList knownClasses();

    // Runs in the order they started, each given to take (false stops); rows are read one by
    // one, never all at once.
    void forEachRun(const RunFilter &filter, const std::function<bool(const RunRow &)> &take);
    // The asked questions of those runs, run by run in the same order, each run's in the
    // order asked.
    void forEachAnswer(const RunFilter &filter, const std::function<bool(const AnswerRow &)> &take);
    // How many runs the filter takes, and removing them with their answers and their starts
    // (a pupil's name is personal data): returns how many runs went.
    qint64 countRuns(const RunFilter &filter);
    qint64 deleteRuns(const RunFilter &filter);

private:
    Store(const Address &address, const QString &connection);
    void prepare(Mode mode);
    void upgradeTables();

    Address m_address;
    QString m_connection;
};

} // namespace journal
