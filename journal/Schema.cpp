/*
 * Holds the SQL that builds the journal, as lists of statements for a caller to run in the order
 * given; nothing here touches a database. Each version's list starts from the tables of the
 * version before, so a new journal runs the lists of both versions and an older one just what it
 * lacks. SQLite and PostgreSQL share the table lists, while triggers and roles are for PostgreSQL
 * alone. The role statements name tables of both versions, so they can run only once version 2 is
 * in place.
 */
#include "Schema.h"

namespace journal::schema {

// Store::upgradeTables asks for one version at a time: a journal at 0 runs lists 1 and 2, one at 1
// runs list 2 alone. A list is not run again on a journal that has passed it, so an edit here
// reaches new journals only; existing ones need a new version.
QStringList tablesOfVersion(int version)
{
    if (version == 2) {
        // The teacher's thresholds of the marks, per test title, in whole percents of right
        // answers; a test without a row takes the defaults.
        return {QStringLiteral("CREATE TABLE mark_thresholds (test_title TEXT PRIMARY KEY,"
                               " five_percent INTEGER NOT NULL, four_percent INTEGER NOT NULL,"
                               " three_percent INTEGER NOT NULL)")};
    }
    // An unknown version gives no statements and no error, and upgradeTables would still write its
    // number, so raising SchemaVersion needs a branch here for the new tables. No foreign keys are
    // declared below: the transactions of record() and deleteRuns() keep a run's rows together.
    if (version != 1)
        return {};
    // Times are UTC texts (ISO 8601, "Z") that sort as the times do, with the local offset in
    // seconds beside them; flags and counts are integers: one form for both databases.
    return {
        QStringLiteral("CREATE TABLE journal_info (name TEXT PRIMARY KEY, value TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE tests (test_sha256 TEXT PRIMARY KEY, title TEXT NOT NULL,"
                       " question_count INTEGER NOT NULL, first_recorded TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE test_questions (test_sha256 TEXT NOT NULL, question_index INTEGER NOT NULL,"
                       " question_text TEXT NOT NULL, answer_count INTEGER NOT NULL,"
                       " PRIMARY KEY (test_sha256, question_index))"),
        QStringLiteral("CREATE TABLE test_answers (test_sha256 TEXT NOT NULL, question_index INTEGER NOT NULL,"
                       " answer_index INTEGER NOT NULL, answer_text TEXT NOT NULL, right_flag INTEGER NOT NULL,"
                       " PRIMARY KEY (test_sha256, question_index, answer_index))"),
        QStringLiteral("CREATE TABLE classes (class_name TEXT PRIMARY KEY)"),
        QStringLiteral("CREATE TABLE runs (run_id TEXT PRIMARY KEY,"
                       " state TEXT NOT NULL CHECK (state IN ('finished', 'interrupted')),"
                       " pupil TEXT NOT NULL, class_name TEXT NOT NULL, computer TEXT NOT NULL,"
                       " os_account TEXT NOT NULL, test_title TEXT NOT NULL, file_name TEXT NOT NULL,"
                       " test_sha256 TEXT NOT NULL, questions_in_file INTEGER NOT NULL,"
                       " wanted_count INTEGER NOT NULL, asked_count INTEGER NOT NULL, error_count INTEGER NOT NULL,"
                       " started_at TEXT NOT NULL, started_offset INTEGER NOT NULL,"
                       " finished_at TEXT NOT NULL, finished_offset INTEGER NOT NULL)"),
        QStringLiteral("CREATE INDEX runs_by_start ON runs (started_at)"),
        QStringLiteral("CREATE INDEX runs_by_class ON runs (class_name, started_at)"),
        QStringLiteral("CREATE INDEX runs_by_pupil ON runs (pupil)"),
        QStringLiteral("CREATE INDEX runs_by_test ON runs (test_sha256)"),
        QStringLiteral("CREATE TABLE run_answers (run_id TEXT NOT NULL, position INTEGER NOT NULL,"
                       " question_index INTEGER NOT NULL, ticks TEXT NOT NULL, is_right INTEGER NOT NULL,"
                       " PRIMARY KEY (run_id, position))"),
        QStringLiteral("CREATE TABLE run_starts (run_id TEXT PRIMARY KEY, pupil TEXT NOT NULL,"
                       " class_name TEXT NOT NULL, computer TEXT NOT NULL, test_title TEXT NOT NULL,"
                       " file_name TEXT NOT NULL, test_sha256 TEXT NOT NULL, started_at TEXT NOT NULL)"),
        QStringLiteral("CREATE INDEX run_starts_by_start ON run_starts (started_at)"),
    };
}

QStringList postgresOfVersion(int version)
{
    // Version 2 adds no trigger, so changed thresholds send no notice.
    if (version != 1)
        return {};
    // The function comes first because the triggers refer to it. They fire once per INSERT
    // statement and send the table's name, which tells a start from a result. PostgreSQL passes a
    // notice on only at commit, so a run rolled back is not announced.
    return {
        QStringLiteral("CREATE FUNCTION quiz_journal_notify() RETURNS trigger LANGUAGE plpgsql AS $$"
                       " BEGIN PERFORM pg_notify('%1', TG_TABLE_NAME); RETURN NULL; END $$")
            .arg(NotifyChannel),
        QStringLiteral("CREATE TRIGGER runs_notify AFTER INSERT ON runs"
                       " FOR EACH STATEMENT EXECUTE FUNCTION quiz_journal_notify()"),
        QStringLiteral("CREATE TRIGGER run_starts_notify AFTER INSERT ON run_starts"
                       " FOR EACH STATEMENT EXECUTE FUNCTION quiz_journal_notify()"),
    };
}

QStringList postgresRoles(const QString &quotedSchema)
{
    const QString runner = RunnerRole;
    const QString teacher = TeacherRole;
    // Roles belong to the whole server, not to one database, so they may exist already, and CREATE
    // ROLE cannot skip an existing one by itself. For the runner REVOKE comes before GRANT, so
    // running the list again brings its direct rights on these tables back to those granted here;
    // the teacher's are only added to.
    return {
        QStringLiteral("DO $$ BEGIN"
                       " IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '%1') THEN CREATE ROLE %1 NOLOGIN; END IF;"
                       " IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '%2') THEN CREATE ROLE %2 NOLOGIN; END IF;"
                       " END $$")
            .arg(runner, teacher),
        QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2, %3").arg(quotedSchema, runner, teacher),
        // A runner adds results but reads none of them back: only the version, the tests
        // (whose questions it holds anyway) and the class names.
        QStringLiteral("REVOKE ALL ON journal_info, tests, test_questions, test_answers, classes, runs,"
                       " run_answers, run_starts FROM %1")
            .arg(runner),
        QStringLiteral("GRANT SELECT ON journal_info TO %1").arg(runner),
        QStringLiteral("GRANT SELECT, INSERT ON tests, test_questions, test_answers, classes TO %1").arg(runner),
        QStringLiteral("GRANT INSERT ON runs, run_answers, run_starts TO %1").arg(runner),
        QStringLiteral("REVOKE ALL ON mark_thresholds FROM %1").arg(runner),
        QStringLiteral("GRANT SELECT ON journal_info TO %1").arg(teacher),
        QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON mark_thresholds TO %1").arg(teacher),
        QStringLiteral("GRANT SELECT, INSERT, DELETE ON tests, test_questions, test_answers, classes, runs,"
                       " run_answers, run_starts TO %1")
            .arg(teacher),
    };
}

} // namespace journal::schema
