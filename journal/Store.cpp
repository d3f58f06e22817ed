/*
 * Opens a results journal in SQLite or PostgreSQL through Qt SQL, brings its tables to the version
 * the program knows, and adds, reads and deletes runs. open() makes a named connection and lets
 * prepare() accept, refuse or upgrade the database before a caller gets the Store. Changes of
 * several statements run inside a Transaction, which rolls back unless committed, and row values
 * are bound through Statement. Database errors mostly leave as a JournalError by way of fail(), so
 * one thrown midway drops the whole change. The two databases differ in locking, roles and how a
 * repeated run is noticed.
 */
#include "Store.h"

#include "Errors.h"
#include "Schema.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace journal {

namespace {

// Numbers the connections: Qt keeps them by name for the whole program, and adding one under a
// name in use would replace the first. Atomic, so that stores opened on different threads get
// different names.
QAtomicInteger<quint64> connectionCount;

// The reason of a failed open or statement in a teacher's words, with the database's own
// text after it for whoever looks further.
QString reasonOf(const Address &address, const QSqlError &error)
{
    const QString native = error.nativeErrorCode();
    const QString text =
        error.databaseText().trimmed().isEmpty() ? error.text().trimmed() : error.databaseText().trimmed();
    QString reason;
    if (address.isSqlite()) {
        // SQLite's result codes (the primary code in the low byte of an extended one).
        const int code = native.toInt() & 0xff;
        // The mask folds extended codes into their primary one: 261 (0x105) becomes 5, busy. A
        // missing or non-numeric code reads as 0, which matches no case and leaves the database's
        // own text.
        switch (code) {
        case 5: // SQLITE_BUSY
        case 6: // SQLITE_LOCKED
            reason = QStringLiteral("файл журнала занят другой программой");
            break;
        case 8: // SQLITE_READONLY
            reason = QStringLiteral("в файл журнала нельзя писать");
            break;
        case 11: // SQLITE_CORRUPT
        case 26: // SQLITE_NOTADB
            reason = QStringLiteral("это не файл журнала (не база SQLite или она повреждена)");
            break;
        case 13: // SQLITE_FULL
            reason = QStringLiteral("на диске нет места");
            break;
        case 14: // SQLITE_CANTOPEN
            reason = QStringLiteral("файл журнала не открывается");
            break;
        default:
            break;
        }
    } else {
        // A connection that fails before the server answers may carry no SQLSTATE code, so the
        // message's wording is tried beside the codes. The first match wins, and a message that
        // matches nothing is shown as it came.
        const QString lower = text.toLower();
        if (native == QLatin1String("28P01") || lower.contains(QLatin1String("password authentication failed")))
            reason = QStringLiteral("сервер не принял пароль");
        else if (lower.contains(QLatin1String("no password supplied")))
            reason = QStringLiteral("пароля нет в файле паролей PostgreSQL");
        else if (native == QLatin1String("3D000") ||
                 (lower.contains(QLatin1String("database")) && lower.contains(QLatin1String("does not exist"))))
            reason = QStringLiteral("на сервере нет такой базы");
        else if (native == QLatin1String("42501"))
            reason = QStringLiteral("у этого пользователя нет нужных прав");
        else if (lower.contains(QLatin1String("timeout expired")) ||
                 lower.contains(QLatin1String("connection refused")) ||
                 lower.contains(QLatin1String("could not connect")) || lower.contains(QLatin1String("server closed")) ||
                 lower.contains(QLatin1String("no connection")) || lower.contains(QLatin1String("could not translate")))
            reason = QStringLiteral("сервер не отвечает");
    }
    if (reason.isEmpty())
        return text;
    return text.isEmpty() ? reason : reason + QStringLiteral(" (") + text + QLatin1Char(')');
}

// Does not return, so callers need no branch after it. The three texts go into one arg() call,
// which fills the places in a single pass: a "%1" inside an address or a database message stays as
// it is.
[[noreturn]] void fail(const Address &address, const QString &what, const QSqlError &error)
{
    throw JournalError(QStringLiteral("%1 «%2»: %3.").arg(what, address.text, reasonOf(address, error)));
}

// Makes a name usable as an SQL identifier, which cannot be bound as a value: a"b becomes "a""b".
QString sqlQuoted(const QString &identifier)
{
    QString quoted = identifier;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// One character per answer in the file's order: ticked, not ticked, ticked gives "101".
// forEachAnswer turns it back into flags, so the two must change together.
QString ticksText(const QList<bool> &ticks)
{
    QString text;
    for (const bool tick : ticks)
        text.append(tick ? QLatin1Char('1') : QLatin1Char('0'));
    return text;
}

} // namespace

// Builds the condition and its values side by side: each "?" must have its value appended in the
// same order, because they are bound by position. An empty field or invalid time adds nothing, so
// an empty filter gives an empty sql and matches every run. A class and a since time give " WHERE
// class_name = ? AND started_at >= ?" with two values.
RunWhere whereOf(const RunFilter &filter, const QString &table)
{
    RunWhere where;
    QStringList parts;
    const QString prefix = table.isEmpty() ? QString() : table + QLatin1Char('.');
    if (!filter.className.isEmpty()) {
        parts << prefix + QStringLiteral("class_name = ?");
        where.values << filter.className;
    }
    if (!filter.pupil.isEmpty()) {
        parts << prefix + QStringLiteral("pupil = ?");
        where.values << filter.pupil;
    }
    if (!filter.test.isEmpty()) {
        // The brackets keep the OR from swallowing the conditions joined to it by AND. The same
        // value is given twice, once for each mark.
        parts << QStringLiteral("(%1test_title = ? OR %1file_name = ?)").arg(prefix);
        where.values << filter.test << filter.test;
    }
    if (filter.since.isValid()) {
        parts << prefix + QStringLiteral("started_at >= ?");
        where.values << utcText(filter.since);
    }
    // The end is left out and the start above is included, so periods that touch share no run.
    // Both compare texts, which works because the stored times sort as texts.
    if (filter.until.isValid()) {
        parts << prefix + QStringLiteral("started_at < ?");
        where.values << utcText(filter.until);
    }
    if (!parts.isEmpty())
        where.sql = QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    return where;
}

// The statements of one change, kept or dropped whole.
class Transaction
{
public:
    Transaction(const Address &address, const QSqlDatabase &db) : m_address(address), m_db(db)
    {
        // SQLite takes the write lock at once, so that two writers never deadlock on an upgrade.
        QSqlQuery begin(m_db);
        // SQLite gets its own BEGIN here, yet commit and rollback go through the connection for
        // both databases.
        const bool begun = m_address.isSqlite() ? begin.exec(QStringLiteral("BEGIN IMMEDIATE")) : m_db.transaction();
        if (!begun)
            fail(m_address, QStringLiteral("Не удалось начать запись в журнал"),
                m_address.isSqlite() ? begin.lastError() : m_db.lastError());
    }
    // Runs on any way out without commit() or rollback(), an exception from fail() included.
    ~Transaction()
    {
        if (!m_done)
            m_db.rollback();
    }
    void commit()
    {
        // On failure m_done stays false, so the destructor still rolls back.
        if (!m_db.commit())
            fail(m_address, QStringLiteral("Журнал не сохранил запись"), m_db.lastError());
        m_done = true;
    }
    void rollback()
    {
        m_db.rollback();
        m_done = true;
    }

private:
    // A reference, so the address must outlive the transaction; the Store's own member does.
    const Address &m_address;
    QSqlDatabase m_db;
    bool m_done = false;
};

// A statement prepared once and run with each set of values.
class Statement
{
public:
    Statement(const Address &address, const QSqlDatabase &db, const QString &sql, bool forwardOnly = false)
        : m_address(address)
        , m_query(db)
    {
        // Set before the query runs, as Qt requires. Forward-only results need not be kept for
        // going back, which suits the long reads of runs and answers.
        m_query.setForwardOnly(forwardOnly);
        if (!m_query.prepare(sql))
            fail(m_address, QStringLiteral("Журнал не принял запрос"), m_query.lastError());
    }
    // Throws where tryRun() reports. The query returned is this object's own: it is gone with the
    // Statement, and the next run replaces its result.
    QSqlQuery &run(const QVariantList &values)
    {
        if (!tryRun(values))
            fail(m_address, QStringLiteral("Журнал не принял запрос"), m_query.lastError());
        return m_query;
    }
    // Binds by position from 0 and leaves a failure to the caller, who can read its code through
    // query(). record() and recordStart() need that to tell a repeated id from a real error.
    bool tryRun(const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i)
            m_query.bindValue(i, values.at(i));
        return m_query.exec();
    }
    QSqlQuery &query() { return m_query; }

private:
    const Address &m_address;
    QSqlQuery m_query;
};

Store::Store(const Address &address, const QString &connection) : m_address(address), m_connection(connection)
{
}

// The inner block ends the local handle before removeDatabase, which expects no handle of the
// connection to be in use any more.
Store::~Store()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

// The false keeps Qt from opening a closed connection by itself. The handle is a cheap copy that
// shares the connection, but the connection belongs to the thread that made it, so a Store must be
// used on the thread that opened it.
QSqlDatabase Store::database() const
{
    return QSqlDatabase::database(m_connection, false);
}

std::unique_ptr<Store> Store::open(const Address &address, Mode mode)
{
    const QString driver = address.isSqlite() ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL");
    if (!QSqlDatabase::isDriverAvailable(driver))
        throw JournalError(
            QStringLiteral("Журнал «%1» не открыть: нет драйвера %2 библиотеки Qt SQL.").arg(address.text, driver));
    // SQLite creates a missing file on opening, so without this test a mistyped path would leave a
    // new empty file behind.
    if (address.isSqlite() && mode == Mode::Use && !QFileInfo::exists(address.path))
        throw JournalError(QStringLiteral("Журнала «%1» нет: файла %2 не существует.").arg(address.text, address.path));

    const QString connection = QStringLiteral("quiz-journal-%1").arg(++connectionCount);
    // Made before the connection is added, so that when a later step throws, the Store's
    // destructor closes and removes the connection.
    std::unique_ptr<Store> store(new Store(address, connection));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, connection);
        if (address.isSqlite()) {
            db.setDatabaseName(address.path);
            // Another runner writing the same file is waited for, a little.
            db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=1000"));
        } else {
            db.setHostName(address.host);
            // A negative port means none was given, and the driver's default stands.
            if (address.port >= 0)
                db.setPort(address.port);
            db.setUserName(address.user);
            db.setDatabaseName(address.database);
            // Qt expects the options as one text parted by semicolons.
            db.setConnectOptions(address.options.join(QLatin1Char(';')));
        }
        if (!db.open())
            fail(address, QStringLiteral("Журнал не открылся"), db.lastError());
        if (address.isSqlite()) {
            // Only a journal, or a new file that becomes one, is set up as a journal: another
            // program's database is left as it was, its journal mode too (prepare() refuses it).
            QSqlQuery tables(db);
            if (!tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
                fail(address, QStringLiteral("Журнал не открылся"), tables.lastError());
            // Three cases follow from the table names: a journal, an empty database, or tables of
            // another kind. Only the first, or the second when creating, gets the settings below.
            bool journal = false, empty = true;
            while (tables.next()) {
                empty = false;
                journal = journal || tables.value(0).toString() == QLatin1String("journal_info");
            }
            // Ends the read first: SQLite will not change to WAL while another statement of the
            // connection is still reading.
            tables.finish();
            if (journal || (empty && mode == Mode::Create)) {
                // Every record on the disk when its transaction ends; readers never wait for a writer.
                QSqlQuery pragma(db);
                if (!pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
                    fail(address, QStringLiteral("Журнал не открылся"), pragma.lastError());
                if (!pragma.exec(QStringLiteral("PRAGMA synchronous=FULL")))
                    fail(address, QStringLiteral("Журнал не открылся"), pragma.lastError());
            }
        }
    }
    // Last, since it needs an open connection. If it throws, the caller gets no Store.
    store->prepare(mode);
    return store;
}

// Reads the version, which is kept as text in journal_info, so that table must exist. A missing
// row, a text that is not a number, or a number below 1 throws; 0 is left to mean "no journal yet"
// in prepare() and upgradeTables().
int Store::schemaVersion()
{
    Statement version(m_address, database(), QStringLiteral("SELECT value FROM journal_info WHERE name = ?"));
    QSqlQuery &query = version.run({QStringLiteral("schema_version")});
    if (!query.next())
        throw JournalError(QStringLiteral("В журнале «%1» нет номера его версии.").arg(m_address.text));
    bool ok = false;
    const int number = query.value(0).toString().toInt(&ok);
    if (!ok || number < 1)
        throw JournalError(QStringLiteral("В журнале «%1» непонятный номер версии.").arg(m_address.text));
    return number;
}

// Decides what becomes of the database just opened. A newer version is refused in both modes and
// the current one accepted. An older one is upgraded under Create, while Use takes it as it stands
// from OldestUsableVersion on, so methods that need newer tables must check the version
// themselves, as markThresholds() does.
void Store::prepare(Mode mode)
{
    QSqlDatabase db = database();
    const QStringList tables = db.tables(QSql::Tables);
    int version = 0;
    if (tables.contains(QLatin1String("journal_info"))) {
        version = schemaVersion();
    } else {
        if (mode == Mode::Use) {
            const QString text = QStringLiteral("В базе «%1» нет журнала результатов: его создаёт учитель командой "
                                                "«quiztool journal init АДРЕС».");
            throw JournalError(text.arg(m_address.text));
        }
        // A SQLite file with tables of its own is somebody else's database.
        if (m_address.isSqlite() && !tables.isEmpty())
            throw JournalError(
                QStringLiteral("Файл «%1» — база SQLite, но не журнал результатов.").arg(m_address.path));
    }
    if (version > SchemaVersion) {
        const QString text =
            QStringLiteral("Журнал «%1» создан более новой версией программы (версия журнала %2, "
                           "эта программа знает версии до %3). Журнал не изменён: обновите программу.");
        throw JournalError(text.arg(m_address.text).arg(version).arg(SchemaVersion));
    }
    if (version == SchemaVersion)
        return;
    if (mode == Mode::Use) {
        if (version >= OldestUsableVersion)
            return;
        const QString text =
            QStringLiteral("Журнал «%1» старой версии %2: обновите его командой «quiztool journal init АДРЕС».");
        throw JournalError(text.arg(m_address.text).arg(version));
    }
    upgradeTables();
}

// Brings a journal already in use to the current version when a change needs the newer tables. A
// current journal costs one read.
void Store::upgrade()
{
    const int version = schemaVersion();
    if (version >= SchemaVersion)
        return;
    upgradeTables();
    if (m_address.isSqlite())
        return;
    QSqlQuery roles(database());
    // New tables come without grants, so the roles' rights are given again after an upgrade. This
    // is done only when both roles exist: a journal set up without them gets none here, and a
    // failed query also leaves the grants alone.
    if (roles.exec(QStringLiteral("SELECT COUNT(*) FROM pg_roles WHERE rolname IN ('%1', '%2')")
                       .arg(schema::RunnerRole, schema::TeacherRole)) &&
        roles.next() && roles.value(0).toInt() == 2) {
        roles.finish();
        grantRoles();
    }
}

// Makes all missing versions in one transaction, so a failure leaves the journal at its old
// version with its old tables. Both databases can undo CREATE TABLE, which this relies on.
void Store::upgradeTables()
{
    QSqlDatabase db = database();
    Transaction transaction(m_address, db);
    // Looked at again inside the transaction: another program may have made or upgraded them
    // meanwhile.
    const int version = db.tables(QSql::Tables).contains(QLatin1String("journal_info")) ? schemaVersion() : 0;
    // Two programs may both have seen version 1. In SQLite the second waits for the first one's
    // lock, then finds the work done here and leaves without running CREATE TABLE again.
    if (version >= SchemaVersion) {
        transaction.rollback();
        return;
    }
    // From version 0 this runs the lists from 1 up to SchemaVersion; from 1 it begins at 2. The
    // PostgreSQL statements follow the tables of the same version because their triggers need
    // them.
    for (int next = version + 1; next <= SchemaVersion; ++next) {
        QStringList statements = schema::tablesOfVersion(next);
        if (!m_address.isSqlite())
            statements += schema::postgresOfVersion(next);
        for (const QString &sql : statements) {
            QSqlQuery query(db);
            if (!query.exec(sql))
                fail(m_address, QStringLiteral("Журнал не создан"), query.lastError());
        }
    }
    if (version < SchemaVersion) {
        // The INSERT names value before name so that both statements take the number first and the
        // key second, and one list of values fits either.
        const QString sql = version == 0 ? QStringLiteral("INSERT INTO journal_info (value, name) VALUES (?, ?)")
                                         : QStringLiteral("UPDATE journal_info SET value = ? WHERE name = ?");
        Statement(m_address, db, sql).run({QString::number(SchemaVersion), QStringLiteral("schema_version")});
    }
    transaction.commit();
}

// Gives the defaults when the journal predates the table, when the test has no row, or when its
// row is not valid. It does not upgrade: reading must also work for an account that may not change
// tables.
MarkThresholds Store::markThresholds(const QString &testTitle)
{
    MarkThresholds thresholds;
    if (schemaVersion() < 2)
        return thresholds;
    Statement select(m_address, database(),
        QStringLiteral("SELECT five_percent, four_percent, three_percent FROM mark_thresholds WHERE test_title = ?"));
    QSqlQuery &query = select.run({testTitle});
    if (query.next()) {
        const MarkThresholds kept{query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt()};
        // A row changed by hand into nonsense gives the defaults, not a wrong mark for every run.
        if (kept.valid())
            thresholds = kept;
    }
    return thresholds;
}

// Checks the thresholds before touching the database, so bad ones change nothing, not even the
// journal's version.
void Store::setMarkThresholds(const QString &testTitle, const MarkThresholds &thresholds)
{
    if (!thresholds.valid())
        throw JournalError(QStringLiteral("Пороги оценок должны быть от 0 до 100 %, для «5» выше, чем для «4», "
                                          "для «4» выше, чем для «3»."));
    // Before the transaction below, because upgrading opens one of its own and they do not nest.
    upgrade();
    QSqlDatabase db = database();
    Transaction transaction(m_address, db);
    // Delete and insert stand in for an update, so it does not matter whether the test had a row.
    // In one transaction, a failed insert brings the old row back.
    Statement(m_address, db, QStringLiteral("DELETE FROM mark_thresholds WHERE test_title = ?")).run({testTitle});
    Statement(m_address, db,
        QStringLiteral("INSERT INTO mark_thresholds (test_title, five_percent, four_percent, three_percent)"
                       " VALUES (?, ?, ?, ?)"))
        .run({testTitle, thresholds.five, thresholds.four, thresholds.three});
    transaction.commit();
}

// Creates missing roles and sets their rights; SQLite has no roles, so nothing happens there. Safe
// to repeat in effect, as the statements look before creating, but the account needs the right to
// create roles and grant on the tables.
void Store::grantRoles()
{
    if (m_address.isSqlite())
        return;
    QSqlDatabase db = database();
    QSqlQuery schemaQuery(db);
    if (!schemaQuery.exec(QStringLiteral("SELECT current_schema()")) || !schemaQuery.next())
        fail(m_address, QStringLiteral("Роли журнала не созданы"), schemaQuery.lastError());
    // The tables were made without a schema name, so PostgreSQL put them into the current one;
    // USAGE is granted on that same schema.
    const QString schemaName = schemaQuery.value(0).toString();
    Transaction transaction(m_address, db);
    for (const QString &sql : schema::postgresRoles(sqlQuoted(schemaName))) {
        QSqlQuery query(db);
        if (!query.exec(sql))
            fail(m_address, QStringLiteral("Роли журнала не созданы"), query.lastError());
    }
    transaction.commit();
}

// Adds the class, the test, the run and its answers in one transaction. True means the run was
// added, false that its id was there already, so a result sent twice is kept once. Any other
// failure throws and nothing of the run stays.
bool Store::record(const RunRecord &given)
{
    const RunRecord run = cleaned(given);
    QSqlDatabase db = database();
    Transaction transaction(m_address, db);

    if (!run.className.isEmpty()) {
        Statement(m_address, db, QStringLiteral("INSERT INTO classes (class_name) VALUES (?) ON CONFLICT DO NOTHING"))
            .run({run.className});
    }

    // The test once per file hash: a runner may read the tests, never the results.
    Statement known(m_address, db, QStringLiteral("SELECT 1 FROM tests WHERE test_sha256 = ?"));
    // Most runs of a known test stop at this lookup and skip its questions.
    if (!known.run({run.test.sha256}).next()) {
        Statement test(m_address, db,
            QStringLiteral("INSERT INTO tests (test_sha256, title, question_count, first_recorded)"
                           " VALUES (?, ?, ?, ?) ON CONFLICT DO NOTHING"));
        // Another writer may add the same test after the lookup. The insert then affects no rows,
        // and the questions are left to that writer; adding them too would break the primary keys.
        if (test.run({run.test.sha256, run.test.title, int(run.test.questions.size()), utcText(run.finished)})
                .numRowsAffected() > 0) {
            Statement question(m_address, db,
                QStringLiteral("INSERT INTO test_questions (test_sha256, question_index, question_text, answer_count)"
                               " VALUES (?, ?, ?, ?)"));
            Statement answer(m_address, db,
                QStringLiteral("INSERT INTO test_answers (test_sha256, question_index, answer_index, answer_text,"
                               " right_flag) VALUES (?, ?, ?, ?, ?)"));
            // Questions and answers are numbered from 0 here, as question_index in run_answers
            // expects; forEachAnswer joins on it to find the text.
            for (int q = 0; q < run.test.questions.size(); ++q) {
                const TestQuestion &item = run.test.questions.at(q);
                question.run({run.test.sha256, q, item.text, int(item.answers.size())});
                for (int a = 0; a < item.answers.size(); ++a)
                    answer.run({run.test.sha256, q, a, item.answers.at(a), item.rightFlags.value(a)});
            }
        }
    }

    // A run already delivered is recognised by its id without reading the runs back: SQLite
    // skips it, PostgreSQL refuses it as a second row of the same key.
    const QString columns = QStringLiteral(
        "INSERT INTO runs (run_id, state, pupil, class_name, computer, os_account, test_title, file_name,"
        " test_sha256, questions_in_file, wanted_count, asked_count, error_count, started_at, started_offset,"
        " finished_at, finished_offset) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Statement insert(
        m_address, db, m_address.isSqlite() ? columns + QStringLiteral(" ON CONFLICT DO NOTHING") : columns);
    const QVariantList values{run.runId, stateName(run.state), run.pupil, run.className, run.computer, run.osAccount,
        run.test.title, run.test.fileName, run.test.sha256, int(run.test.questions.size()), run.wantedCount,
        run.askedCount, run.errorCount, utcText(run.started), run.started.offsetFromUtc(), utcText(run.finished),
        run.finished.offsetFromUtc()};
    // Not run(), which would throw on a repeated id in PostgreSQL before it could be recognised.
    if (!insert.tryRun(values)) {
        // 23505 is PostgreSQL's code for a broken unique key. After any error its transaction
        // accepts no more statements, so it must be rolled back; the class or test added above
        // goes too.
        if (!m_address.isSqlite() && insert.query().lastError().nativeErrorCode() == QLatin1String("23505")) {
            transaction.rollback();
            return false;
        }
        fail(m_address, QStringLiteral("Журнал не принял результат"), insert.query().lastError());
    }
    // SQLite reports a skipped row as success with 0 rows affected. Without this return the
    // answers would be inserted a second time and fail on their own key.
    if (m_address.isSqlite() && insert.query().numRowsAffected() == 0) {
        transaction.rollback();
        return false;
    }

    Statement answer(m_address, db,
        QStringLiteral("INSERT INTO run_answers (run_id, position, question_index, ticks, is_right)"
                       " VALUES (?, ?, ?, ?, ?)"));
    // The position counts from 1 in the order asked, while questionIndex is the place in the test
    // file: if the file's question 4 came first, its row has position 1 and index 4.
    for (int i = 0; i < run.asked.size(); ++i) {
        const AskedQuestion &asked = run.asked.at(i);
        answer.run({run.runId, i + 1, asked.questionIndex, ticksText(asked.ticks), asked.right ? 1 : 0});
    }
    transaction.commit();
    return true;
}

// A single insert, so it needs no Transaction. Names are cleaned and cut here because a RunStart
// does not pass through cleaned() as a run does.
void Store::recordStart(const RunStart &start)
{
    QSqlDatabase db = database();
    const QString columns = QStringLiteral(
        "INSERT INTO run_starts (run_id, pupil, class_name, computer, test_title, file_name, test_sha256, started_at)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    Statement insert(
        m_address, db, m_address.isSqlite() ? columns + QStringLiteral(" ON CONFLICT DO NOTHING") : columns);
    const QVariantList values{start.runId, cleanName(start.pupil, MaxPupilLength),
        cleanName(start.className, MaxClassLength), cleanName(start.computer, MaxNameLength),
        cleanText(start.testTitle), cleanName(start.fileName, MaxNameLength), start.testSha256, utcText(start.started)};
    // An id already present is no error in either database: SQLite skips the row, and PostgreSQL's
    // 23505 is ignored.
    if (!insert.tryRun(values) && insert.query().lastError().nativeErrorCode() != QLatin1String("23505"))
        fail(m_address, QStringLiteral("Журнал не принял начало прохождения"), insert.query().lastError());
}

QStringList Store::knownClasses()
{
    Statement select(m_address, database(), QStringLiteral("SELECT class_name FROM classes ORDER BY class_name"), true);
    QSqlQuery &query = select.run({});
    QStringList classes;
    while (query.next())
        classes.append(query.value(0).toString());
    return classes;
}

// Hands over the matching runs one at a time, oldest first, with run_id settling equal start times
// so that the order is the same on each read. The read stops as soon as take returns false; the
// row passed lives only for that call.
void Store::forEachRun(const RunFilter &filter, const std::function<bool(const RunRow &)> &take)
{
    const RunWhere where = whereOf(filter, {});
    Statement select(m_address, database(),
        QStringLiteral("SELECT run_id, state, pupil, class_name, computer, os_account, test_title, file_name,"
                       " test_sha256, questions_in_file, wanted_count, asked_count, error_count, started_at,"
                       " started_offset, finished_at, finished_offset FROM runs") +
            where.sql + QStringLiteral(" ORDER BY started_at, run_id"),
        true);
    QSqlQuery &query = select.run(where.values);
    while (query.next()) {
        RunRow row;
        row.runId = query.value(0).toString();
        // A state name that is not known counts as interrupted, so such a run does not pass for a
        // finished one.
        row.state = stateFromName(query.value(1).toString()).value_or(RunState::Interrupted);
        row.pupil = query.value(2).toString();
        row.className = query.value(3).toString();
        row.computer = query.value(4).toString();
        row.osAccount = query.value(5).toString();
        row.testTitle = query.value(6).toString();
        row.fileName = query.value(7).toString();
        row.testSha256 = query.value(8).toString();
        row.questionsInFile = query.value(9).toInt();
        row.wantedCount = query.value(10).toInt();
        row.askedCount = query.value(11).toInt();
        row.errorCount = query.value(12).toInt();
        // The text holds the time in UTC; the offset beside it restores the clock time of the
        // computer where the run was taken.
        row.started = timeFromUtcText(query.value(13).toString(), query.value(14).toInt());
        row.finished = timeFromUtcText(query.value(15).toString(), query.value(16).toInt());
        if (!take(row))
            break;
    }
}

// Works as forEachRun does, for single answers: the order keeps a run's answers together and by
// position. The LEFT JOIN keeps answers whose question has no row in test_questions; their text
// comes out empty.
void Store::forEachAnswer(const RunFilter &filter, const std::function<bool(const AnswerRow &)> &take)
{
    // Several joined tables have a run_id or test_sha256, so the filter's columns carry the alias
    // of runs.
    const RunWhere where = whereOf(filter, QStringLiteral("r"));
    Statement select(m_address, database(),
        QStringLiteral("SELECT a.run_id, a.position, a.question_index, q.question_text, a.ticks, a.is_right"
                       " FROM runs r JOIN run_answers a ON a.run_id = r.run_id"
                       " LEFT JOIN test_questions q ON q.test_sha256 = r.test_sha256"
                       " AND q.question_index = a.question_index") +
            where.sql + QStringLiteral(" ORDER BY r.started_at, r.run_id, a.position"),
        true);
    QSqlQuery &query = select.run(where.values);
    while (query.next()) {
        AnswerRow row;
        row.runId = query.value(0).toString();
        row.position = query.value(1).toInt();
        row.questionIndex = query.value(2).toInt();
        row.questionText = query.value(3).toString();
        // Undoes ticksText: "101" gives true, false, true, and any character but "1" counts as not
        // ticked.
        for (const QChar c : query.value(4).toString())
            row.ticks.append(c == QLatin1Char('1'));
        row.right = query.value(5).toInt() != 0;
        if (!take(row))
            break;
    }
}

qint64 Store::countRuns(const RunFilter &filter)
{
    const RunWhere where = whereOf(filter, {});
    // where.sql is empty or starts with " WHERE ", so it can follow the table name directly.
    Statement select(m_address, database(), QStringLiteral("SELECT COUNT(*) FROM runs") + where.sql);
    QSqlQuery &query = select.run(where.values);
    return query.next() ? query.value(0).toLongLong() : 0;
}

// Deletes the matching runs with their answers and starts, and returns the number of runs alone.
// Tests and classes stay, since other runs may use them. An empty filter matches everything.
qint64 Store::deleteRuns(const RunFilter &filter)
{
    const RunWhere where = whereOf(filter, {});
    QSqlDatabase db = database();
    Transaction transaction(m_address, db);
    // The answers go first: they have no pupil or class of their own and are found through runs,
    // which must still hold the rows.
    Statement(m_address, db,
        QStringLiteral("DELETE FROM run_answers WHERE run_id IN (SELECT run_id FROM runs") + where.sql +
            QLatin1Char(')'))
        .run(where.values);
    // The starts carry the pupil's name too, also of runs that never reached the journal.
    Statement(m_address, db, QStringLiteral("DELETE FROM run_starts") + where.sql).run(where.values);
    Statement runs(m_address, db, QStringLiteral("DELETE FROM runs") + where.sql);
    // Read before the commit, from the statement on runs, so removed answers and starts do not
    // swell the number.
    const qint64 removed = runs.run(where.values).numRowsAffected();
    transaction.commit();
    return removed;
}

} // namespace journal
