// The journal's store on a SQLite file and on a real PostgreSQL server, from one table of
// cases: what a run keeps, the test once per file, the run id that makes a second delivery a
// no-op, reading and removing, the schema's versions and roles, and what goes wrong.

#include "JournalSupport.h"

#include "journal/Errors.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using namespace journal;
using namespace journal_test;

namespace {

// Records sample runs through a Store and checks the outcome from two sides: through the store's
// own readers and through plain SQL on the same connection. The helpers here turn callbacks,
// counts and exceptions into values that can be compared. Most tests take the backend from their
// data row and run the same body on each, while the tests of TLS and roles need PostgreSQL alone.
// A test that changes a journal behind the store's back first closes the store that made it, then
// opens the journal again to see how it is received.
QList<RunRow> allRuns(Store &store, const RunFilter &filter = {})
{
    QList<RunRow> rows;
    store.forEachRun(filter, [&rows](const RunRow &row) {
        rows.append(row);
        return true;
    });
    return rows;
}

// Gives -1 when the query fails or has no row, so a broken statement cannot pass for a count of 0.
qint64 countOf(Store &store, const QString &sql)
{
    QSqlQuery query(store.database());
    if (!query.exec(sql) || !query.next())
        return -1;
    return query.value(0).toLongLong();
}

// Returns the message of the JournalError that the action throws, or an empty string if it throws
// none. Other exception types are not caught and end the test as a failure.
QString errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const JournalError &error) {
        return error.message();
    }
    return {};
}

} // namespace

class StoreTest : public QObject
{
    Q_OBJECT

private:
    Journals m_journals;

    // Qt Test looks for a data slot named after the test with "_data" added, so each test has its
    // own one-line slot that calls this. It stays outside the slots so that it is not run as a
    // test itself.
    static void backendColumn()
    {
        QTest::addColumn<QString>("backend");
        forBothBackends([](const QString &backend) { QTest::newRow(qPrintable(backend)) << backend; });
    }

private slots:
    // Qt Test runs this before the other slots, and a failure here keeps them from running without
    // a server.
    void initTestCase() { QVERIFY2(m_journals.start(), qPrintable(m_journals.server().error())); }

    void record_keepsEveryField_data() { backendColumn(); }
    void record_keepsEveryField()
    {
        QFETCH(QString, backend);
        const std::unique_ptr<Store> store = m_journals.newJournal(backend);
        QCOMPARE(store->schemaVersion(), Store::SchemaVersion);
        // The four counts all differ (4 questions in the file, 5 wanted, 3 asked, 1 error), so two
        // columns swapped in writing or reading would show.
        RunRecord run = sampleRun(sampleTest(4), QStringLiteral("Иванов Пётр"), QStringLiteral("7Б"), 3, 1);
        run.wantedCount = 5;
        run.state = RunState::Interrupted;
        QVERIFY(store->record(run));

        const QList<RunRow> rows = allRuns(*store);
        QCOMPARE(rows.size(), 1);
        const RunRow &row = rows.first();
        QCOMPARE(row.runId, run.runId);
        QCOMPARE(row.state, RunState::Interrupted);
        QCOMPARE(row.pupil, run.pupil);
        QCOMPARE(row.className, run.className);
        QCOMPARE(row.computer, run.computer);
        QCOMPARE(row.osAccount, run.osAccount);
        QCOMPARE(row.testTitle, run.test.title);
        QCOMPARE(row.fileName, run.test.fileName);
        QCOMPARE(row.testSha256, run.test.sha256);
        QCOMPARE(row.questionsInFile, 4);
        QCOMPARE(row.wantedCount, 5);
        QCOMPARE(row.askedCount, 3);
        QCOMPARE(row.errorCount, 1);
        // The instant and the local offset it was taken at.
        QCOMPARE(row.started, run.started);
        // Comparing two QDateTime values compares only the instant: 10:00+03:00 equals 07:00Z. The
        // offset therefore needs a check of its own, here 10800 seconds.
        QCOMPARE(row.started.offsetFromUtc(), 3 * 3600);
        QCOMPARE(row.finished, run.finished);

        QList<AnswerRow> answers;
        store->forEachAnswer({}, [&answers](const AnswerRow &answer) {
            answers.append(answer);
            return true;
        });
        QCOMPARE(answers.size(), 3);
        // Positions count from 1 and question indexes from 0: the first answer has position 1,
        // index 0 and the text "Вопрос 1". The sample run puts its errors first, so with one error
        // only the answer at i = 0 is wrong.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(answers.at(i).runId, run.runId);
            QCOMPARE(answers.at(i).position, i + 1);
            QCOMPARE(answers.at(i).questionIndex, i);
            QCOMPARE(answers.at(i).questionText, QStringLiteral("Вопрос %1").arg(i + 1));
            QCOMPARE(answers.at(i).ticks, run.asked.at(i).ticks);
            QCOMPARE(answers.at(i).right, i >= 1);
        }
        QCOMPARE(store->knownClasses(), QStringList{QStringLiteral("7Б")});
    }

    // The test's texts and marks once per file hash; a run delivered again stays one run.
    void record_testOncePerHash_runOncePerId_data() { backendColumn(); }
    void record_testOncePerHash_runOncePerId()
    {
        QFETCH(QString, backend);
        const std::unique_ptr<Store> store = m_journals.newJournal(backend);
        const TestInfo test = sampleTest(6);
        const RunRecord first = sampleRun(test, QStringLiteral("Аня"), QStringLiteral("5А"));
        QVERIFY(store->record(first));
        QVERIFY(store->record(sampleRun(test, QStringLiteral("Боря"), QStringLiteral("5А"))));
        // False means that the run id was already there; it is not an error. The counts below then
        // show that this delivery added nothing.
        QVERIFY(!store->record(first));
        QCOMPARE(store->countRuns({}), 2);
        QCOMPARE(countOf(*store, QStringLiteral("SELECT COUNT(*) FROM tests")), 1);
        QCOMPARE(countOf(*store, QStringLiteral("SELECT COUNT(*) FROM test_questions")), 6);
        // Each sample question has two answers, one of them right: 6 questions give 12 rows, and
        // the right flags sum to 6.
        QCOMPARE(countOf(*store, QStringLiteral("SELECT COUNT(*) FROM test_answers")), 12);
        // Two runs of three answers each. Had the repeated delivery written its answers again,
        // there would be 9.
        QCOMPARE(countOf(*store, QStringLiteral("SELECT COUNT(*) FROM run_answers")), 6);
        QCOMPARE(countOf(*store, QStringLiteral("SELECT SUM(right_flag) FROM test_answers")), 6);
        QCOMPARE(store->knownClasses(), QStringList{QStringLiteral("5А")});
    }

    void filterAndDelete_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("pupils");
        // The second value picks the RunFilter member to set, the third is what goes into it. A
        // test is found by its title or by its file name, hence two rows for "test". The two dates
        // are the midnight between the first run and the second, so "since" takes the last two
        // pupils and "until" the first.
        const QList<std::tuple<const char *, QString, QString, QStringList>> cases{
            {"class", QStringLiteral("class"), QStringLiteral("5А"), {QStringLiteral("Аня"), QStringLiteral("Боря")}},
            {"pupil", QStringLiteral("pupil"), QStringLiteral("Вика"), {QStringLiteral("Вика")}},
            {"test title", QStringLiteral("test"), QStringLiteral("История"), {QStringLiteral("Вика")}},
            {"test file", QStringLiteral("test"), QStringLiteral("Природа.tst"),
                {QStringLiteral("Аня"), QStringLiteral("Боря")}},
            {"since", QStringLiteral("since"), QStringLiteral("2027-01-05T00:00:00+03:00"),
                {QStringLiteral("Боря"), QStringLiteral("Вика")}},
            {"until", QStringLiteral("until"), QStringLiteral("2027-01-05T00:00:00+03:00"), {QStringLiteral("Аня")}},
            {"nothing", QStringLiteral("pupil"), QStringLiteral("Нет такого"), {}},
        };
        forBothBackends([&cases](const QString &backend) {
            for (const auto &[name, field, value, pupils] : cases)
                QTest::addRow("%s %s", qPrintable(backend), name) << backend << field << value << pupils;
        });
    }
    // Reading takes exactly the runs the filter names; removing takes those and nothing else.
    void filterAndDelete()
    {
        QFETCH(QString, backend);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QStringList, pupils);
        const std::unique_ptr<Store> store = m_journals.newJournal(backend);
        // The runs start a day apart, on 4, 5 and 6 January at 10:00+03:00, the same offset as the
        // dates in the filter rows.
        const QDateTime monday(QDate(2027, 1, 4), QTime(10, 0), QTimeZone(3 * 3600));
        QVERIFY(store->record(sampleRun(sampleTest(3), QStringLiteral("Аня"), QStringLiteral("5А"), 3, 1, monday)));
        QVERIFY(store->record(
            sampleRun(sampleTest(3), QStringLiteral("Боря"), QStringLiteral("5А"), 3, 0, monday.addDays(1))));
        QVERIFY(store->record(sampleRun(sampleTest(2, QStringLiteral("История")), QStringLiteral("Вика"),
            QStringLiteral("6Б"), 2, 2, monday.addDays(2))));

        // Just one member is set per row; the ones left empty must not narrow the selection.
        RunFilter filter;
        if (field == QLatin1String("class"))
            filter.className = value;
        else if (field == QLatin1String("pupil"))
            filter.pupil = value;
        else if (field == QLatin1String("test"))
            filter.test = value;
        else if (field == QLatin1String("since"))
            filter.since = QDateTime::fromString(value, Qt::ISODate);
        else
            filter.until = QDateTime::fromString(value, Qt::ISODate);
        QStringList found;
        for (const RunRow &row : allRuns(*store, filter))
            found << row.pupil;
        // Compared as lists, so the order counts too: the runs have to come in the order they were
        // recorded, which is also the order of their starts.
        QCOMPARE(found, pupils);
        QCOMPARE(store->countRuns(filter), pupils.size());

        // 3 + 3 + 2 = 8 answers. Removing class 5А should take 6 of them and leave Вика's 2.
        const qint64 before = countOf(*store, QStringLiteral("SELECT COUNT(*) FROM run_answers"));
        QCOMPARE(store->deleteRuns(filter), pupils.size());
        QStringList left;
        for (const RunRow &row : allRuns(*store))
            left << row.pupil;
        // Checked in both directions: a pupil the filter named must be gone, and one it did not
        // name must still be there.
        for (const QString &pupil : {QStringLiteral("Аня"), QStringLiteral("Боря"), QStringLiteral("Вика")})
            QCOMPARE(left.contains(pupil), !pupils.contains(pupil));
        // The removed runs' answers went with them.
        qint64 answersLeft = 0;
        // The comma expression counts the answer and then returns true, which asks for the next
        // one.
        store->forEachAnswer({}, [&answersLeft](const AnswerRow &) { return ++answersLeft, true; });
        QCOMPARE(countOf(*store, QStringLiteral("SELECT COUNT(*) FROM run_answers")), answersLeft);
        QVERIFY(answersLeft <= before);
        // A filter that matches no run must leave the answers untouched.
        if (pupils.isEmpty())
            QCOMPARE(answersLeft, before);
    }

    // A pupil's start is noted at once; removing the pupil removes the start too.
    void starts_areRemovedWithThePupil_data() { backendColumn(); }
    void starts_areRemovedWithThePupil()
    {
        QFETCH(QString, backend);
        const std::unique_ptr<Store> store = m_journals.newJournal(backend);
        // Filled by position: run id, pupil, class, computer, test title, file name, hash, time of
        // the start. Several neighbours are strings, so the compiler would not notice two of them
        // swapped.
        RunStart start{QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("Аня"), QStringLiteral("5А"),
            QStringLiteral("pc"), QStringLiteral("Природа"), QStringLiteral("Природа.tst"), QStringLiteral("ab"),
            QDateTime::currentDateTime()};
        store->recordStart(start);
        store->recordStart(start); // told twice, kept once
        QCOMPARE(countOf(*store, QStringLiteral("SELECT COUNT(*) FROM run_starts")), 1);
        RunFilter pupil;
        pupil.pupil = QStringLiteral("Аня");
        // The result counts runs only. No run was recorded here, so it is 0 although the start is
        // removed.
        QCOMPARE(store->deleteRuns(pupil), 0);
        QCOMPARE(countOf(*store, QStringLiteral("SELECT COUNT(*) FROM run_starts")), 0);
    }

    // Names as pupils type them: kept as text, never as SQL; controls dropped; bounded.
    void oddNames_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("pupil");
        QTest::addColumn<QString>("kept");
        const QString rtl = QStringLiteral("שרה כהן");
        // Each case gives the typed name and what must be kept of it. A control character between
        // two words becomes a blank instead of joining them, a row of blanks shrinks to one, and
        // blanks at the ends go. Quotes, semicolons and SQL stay letter for letter.
        const QList<std::tuple<const char *, QString, QString>> cases{
            {"quotes", QStringLiteral("O'Brien \"Боб\""), QStringLiteral("O'Brien \"Боб\"")},
            {"semicolons", QStringLiteral("a;b;;c"), QStringLiteral("a;b;;c")},
            {"sql", QStringLiteral("x'); DROP TABLE runs; --"), QStringLiteral("x'); DROP TABLE runs; --")},
            {"nul", QStringLiteral("Пётр") + QChar(0) + QStringLiteral("Иванов"), QStringLiteral("Пётр Иванов")},
            {"right to left", rtl, rtl},
            {"blanks", QStringLiteral("  Анна \t\n Сергеевна  "), QStringLiteral("Анна Сергеевна")},
            {"10000 characters", QString(10000, QLatin1Char('w')), QString(MaxPupilLength, QLatin1Char('w'))},
        };
        forBothBackends([&cases](const QString &backend) {
            for (const auto &[name, pupil, kept] : cases)
                QTest::addRow("%s %s", qPrintable(backend), name) << backend << pupil << kept;
        });
    }
    void oddNames()
    {
        QFETCH(QString, backend);
        QFETCH(QString, pupil);
        QFETCH(QString, kept);
        const std::unique_ptr<Store> store = m_journals.newJournal(backend);
        // The same text serves as pupil and class, so both columns meet every odd name.
        QVERIFY(store->record(sampleRun(sampleTest(2), pupil, pupil)));
        const QList<RunRow> rows = allRuns(*store);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().pupil, kept);
        // The class is cleaned like the pupil but cut at its own limit. Deriving it from the kept
        // pupil works only while MaxClassLength is not above MaxPupilLength.
        QCOMPARE(rows.first().className, kept.left(MaxClassLength));
        RunFilter filter;
        // The kept form must also work as a filter value: a quote in it may not break the query.
        filter.pupil = kept;
        QCOMPARE(store->countRuns(filter), 1);
    }

    // A journal of a newer version is refused whichever way it is opened, and stays as it was.
    void newerSchema_isRefusedAndLeftAlone_data() { backendColumn(); }
    void newerSchema_isRefusedAndLeftAlone()
    {
        QFETCH(QString, backend);
        const QString text = m_journals.newAddress(backend);
        const Address address = Address::parseOrThrow(text);
        {
            // This store lives in its own block so that it is closed before the file's bytes are
            // read below; otherwise its own late writes could look like a change.
            const std::unique_ptr<Store> store = Store::open(address, Store::Mode::Create);
            QSqlQuery query(store->database());
            const QString update = QStringLiteral("UPDATE journal_info SET value = '%1' WHERE name = 'schema_version'");
            QVERIFY(query.exec(update.arg(Store::SchemaVersion + 1)));
        }
        const QByteArray bytes = address.isSqlite() ? fileBytes(address.path) : QByteArray();
        // Create matters as much as Use here, since it is the mode that is allowed to write a
        // schema.
        for (const Store::Mode mode : {Store::Mode::Use, Store::Mode::Create}) {
            const QString message = errorOf([&] { Store::open(address, mode); });
            QVERIFY2(message.contains(QStringLiteral("более новой версией программы")), qPrintable(message));
            QVERIFY2(message.contains(QStringLiteral("Журнал не изменён")), qPrintable(message));
        }
        if (address.isSqlite()) {
            QCOMPARE(fileBytes(address.path), bytes);
        } else {
            // With no file to compare, the stored version is read instead. The subquery has no
            // WHERE and so needs journal_info to hold a single row; PostgreSQL reports an error if
            // it returns more.
            QVERIFY(m_journals.server().sql(address.database,
                QStringLiteral(
                    "DO $$ BEGIN IF (SELECT value FROM journal_info) <> '%1' THEN RAISE 'changed'; END IF; END $$")
                    .arg(Store::SchemaVersion + 1)));
        }
    }

    // Each fault a teacher may meet: a clear Russian message, nothing made where it was not asked.
    void openFaults_data()
    {
        // The first column is a key that openFaults turns into a prepared situation, the second a
        // fragment that the resulting message must contain.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("expected");
        QTest::newRow("sqlite: not a SQLite file") << "not sqlite"
                                                   << "это не файл журнала";
        QTest::newRow("sqlite: another program's database") << "foreign sqlite"
                                                            << "не журнал результатов";
        QTest::newRow("sqlite: no file") << "no file"
                                         << "файла";
        QTest::newRow("sqlite: locked") << "locked"
                                        << "занят другой программой";
        QTest::newRow("postgres: wrong password") << "wrong password"
                                                  << "сервер не принял пароль";
        QTest::newRow("postgres: no such database") << "no database"
                                                    << "на сервере нет такой базы";
        QTest::newRow("postgres: no journal in it") << "no tables"
                                                    << "нет журнала результатов";
        QTest::newRow("postgres: nobody listens") << "dead server"
                                                  << "сервер не отвечает";
        QTest::newRow("address: a password in it") << "password in address"
                                                   << "не пишут пароль";
        QTest::newRow("address: neither kind") << "not an address"
                                               << "не адрес журнала";
    }
    void openFaults()
    {
        QFETCH(QString, fault);
        QFETCH(QString, expected);
        PostgresServer &server = m_journals.server();
        QString text;
        // Use is the default. The two rows with a foreign file switch to Create, to show that even
        // a mode that may make a journal does not take over a file that is something else.
        Store::Mode mode = Store::Mode::Use;
        // Keeps the locking connection of the "locked" row open until the test ends; declared
        // inside that branch, it would close and drop the lock before the attempt.
        std::unique_ptr<Store> holder;
        if (fault == QLatin1String("not sqlite")) {
            text = m_journals.newAddress(Sqlite);
            // The first 7 characters are "sqlite:", and the rest is the path. The file is flushed
            // and closed when this branch ends, before the store opens it.
            QFile file(text.mid(7));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'x'));
            mode = Store::Mode::Create;
        } else if (fault == QLatin1String("foreign sqlite")) {
            text = m_journals.newAddress(Sqlite);
            {
                // The handle has its own block because removeDatabase must not run while a
                // QSqlDatabase for that connection still exists; Qt warns that the connection is
                // in use.
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
                db.setDatabaseName(text.mid(7));
                QVERIFY(db.open());
                QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE pupils (name TEXT)")));
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
            mode = Store::Mode::Create;
        } else if (fault == QLatin1String("no file")) {
            text = m_journals.newAddress(Sqlite);
        } else if (fault == QLatin1String("locked")) {
            text = m_journals.newAddress(Sqlite);
            holder = Store::open(Address::parseOrThrow(text), Store::Mode::Create);
            // The transaction is left open on purpose: its write lock has to last while the second
            // store tries to record.
            QVERIFY(QSqlQuery(holder->database()).exec(QStringLiteral("BEGIN EXCLUSIVE")));
            QVERIFY(QSqlQuery(holder->database()).exec(QStringLiteral("INSERT INTO classes VALUES ('x')")));
        } else if (fault == QLatin1String("wrong password")) {
            QVERIFY(
                server.sql(QStringLiteral("postgres"), QStringLiteral("CREATE ROLE teacher_w LOGIN PASSWORD 'right'")));
            // The server knows the password "right" while this line supplies "wrong", so the
            // connection reaches the server and fails at the login.
            server.addPasswordLine(QStringLiteral("teacher_w"), QStringLiteral("wrong"));
            text = server.uri(QStringLiteral("teacher_w"), QStringLiteral("postgres"));
        } else if (fault == QLatin1String("no database")) {
            // The superuser is used so that missing rights cannot hide the fault under test. The
            // same holds for the next row, where the database exists but is empty.
            text = server.uri(PostgresServer::Superuser, QStringLiteral("nosuchdb"));
        } else if (fault == QLatin1String("no tables")) {
            text = server.uri(PostgresServer::Superuser, server.newDatabase());
        } else if (fault == QLatin1String("dead server")) {
            text = QStringLiteral("postgresql://nobody@127.0.0.1:1/quiz");
        } else if (fault == QLatin1String("password in address")) {
            // The user part becomes "a:secret", which reads as a user with a password. The check
            // below makes sure that the refusal does not repeat it.
            text = server.uri(QStringLiteral("a:secret"), QStringLiteral("db"));
        } else {
            text = QStringLiteral("journal.sqlite");
        }
        QElapsedTimer timer;
        timer.start();
        // Parsing, opening and recording share one action because the faults surface at different
        // steps: a bad address while parsing, a missing database on opening, a lock when writing.
        const QString message = errorOf([&] {
            const Address address = Address::parseOrThrow(text);
            const std::unique_ptr<Store> store = Store::open(address, mode);
            // The lock bites at the first write.
            store->record(sampleRun(sampleTest(1), QStringLiteral("Аня"), QStringLiteral("5А")));
        });
        QVERIFY2(message.contains(expected), qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("secret")), qPrintable(message));
        // A mistyped path must not leave an empty journal behind.
        if (fault == QLatin1String("no file"))
            QVERIFY(!QFile::exists(text.mid(7)));
    }

    // An address that asks for TLS (sslmode=require) reaches a server that has it over TLS, and
    // the run is recorded through it; a server without it is refused, never used in the clear.
    void postgresOverTls()
    {
        PostgresServer &server = m_journals.server();
        const QString uri = server.uri(PostgresServer::Superuser, server.newDatabase());
        // The server's address may already carry options, in which case the new one is joined with
        // "&" instead of starting the query with "?".
        const QString address = uri + (uri.contains(u'?') ? u'&' : u'?') + QStringLiteral("sslmode=require");
        // TLS is still off at this point, so the attempt must fail rather than fall back to an
        // unencrypted connection.
        QVERIFY(!errorOf([&] { Store::open(Address::parseOrThrow(address), Store::Mode::Create); }).isEmpty());
        QVERIFY2(server.setTls(true), qPrintable(server.error()));
        // Turns TLS off again even when a check below returns early, so later tests find the
        // server as it was. Being declared before the store, it runs after the store has closed.
        const auto plain = qScopeGuard([&] { server.setTls(false); });
        const std::unique_ptr<Store> store = Store::open(Address::parseOrThrow(address), Store::Mode::Create);
        QVERIFY(store->record(sampleRun(sampleTest(2), QStringLiteral("Аня"), QStringLiteral("5А"))));
        QSqlQuery query(store->database());
        // pg_stat_ssl has one row per server process. Picking this connection's own process makes
        // the answer tell about the very connection that recorded the run.
        QVERIFY2(query.exec(QStringLiteral("SELECT ssl, version FROM pg_stat_ssl WHERE pid = pg_backend_pid()")) &&
                     query.next(),
            qPrintable(query.lastError().text()));
        QVERIFY2(query.value(0).toBool(), "the connection is not encrypted");
        // The prefix accepts TLSv1.2 as well as TLSv1.3.
        QVERIFY2(query.value(1).toString().startsWith(QStringLiteral("TLSv1.")), qPrintable(query.value(1).toString()));
    }

    // The runner's role adds results and reads the tests and classes, never a result; the
    // teacher's reads them all.
    void postgresRoles()
    {
        PostgresServer &server = m_journals.server();
        const QString database = server.newDatabase();
        {
            // Only the superuser's store makes the tables and grants the roles; the stores below
            // open the journal in Use mode with the rights they were given.
            const std::unique_ptr<Store> store = Store::open(
                Address::parseOrThrow(server.uri(PostgresServer::Superuser, database)), Store::Mode::Create);
            store->grantRoles();
            store->grantRoles(); // again, as a second init does
        }
        // These users are given the roles quiz_runner and quiz_teacher, so they are added after
        // grantRoles.
        QVERIFY(server.addUser(QStringLiteral("pupil_pc"), QStringLiteral("p1"), QStringLiteral("quiz_runner")));
        QVERIFY(server.addUser(QStringLiteral("teacher"), QStringLiteral("t1"), QStringLiteral("quiz_teacher")));

        const RunRecord run = sampleRun(sampleTest(3), QStringLiteral("Аня"), QStringLiteral("5А"));
        {
            const std::unique_ptr<Store> runner =
                Store::open(Address::parseOrThrow(server.uri(QStringLiteral("pupil_pc"), database)), Store::Mode::Use);
            QVERIFY(runner->record(run));
            QVERIFY(!runner->record(run)); // a second delivery, recognised without reading
            QVERIFY(runner->record(sampleRun(sampleTest(3), QStringLiteral("Боря"), QStringLiteral("5А"))));
            runner->recordStart({run.runId, run.pupil, run.className, run.computer, run.test.title, run.test.fileName,
                run.test.sha256, run.started});
            // Both runs are of class 5А, which is listed once. The runner may read the classes
            // although the runs themselves are closed to it.
            QCOMPARE(runner->knownClasses(), QStringList{QStringLiteral("5А")});
            for (const QString &table :
                {QStringLiteral("runs"), QStringLiteral("run_answers"), QStringLiteral("run_starts")}) {
                QSqlQuery query(runner->database());
                QVERIFY2(!query.exec(QStringLiteral("SELECT * FROM ") + table), qPrintable(table));
                // 42501 is PostgreSQL's code for insufficient privilege. Checking it rules out a
                // failure for another cause, such as a missing table.
                QCOMPARE(query.lastError().nativeErrorCode(), QStringLiteral("42501"));
            }
            // An empty filter names every run, so this asks for the widest removal there is.
            const QString message = errorOf([&] { runner->deleteRuns({}); });
            QVERIFY2(message.contains(QStringLiteral("нет нужных прав")), qPrintable(message));
        }
        const std::unique_ptr<Store> teacher =
            Store::open(Address::parseOrThrow(server.uri(QStringLiteral("teacher"), database)), Store::Mode::Use);
        // Still 2: the runner's refused removal took nothing, and its repeated delivery added
        // nothing.
        QCOMPARE(teacher->countRuns({}), 2);
        RunFilter anya;
        anya.pupil = QStringLiteral("Аня");
        QCOMPARE(teacher->deleteRuns(anya), 1);
        QCOMPARE(teacher->countRuns({}), 1);
    }

    void addresses_data()
    {
        // A port that is not given is -1 and a missing user is empty. Rows with valid set to false
        // fill the remaining columns only because each column needs a value; the test returns
        // before fetching them.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QStringList>("options");
        // Options come back as key='value' in the order of the address, followed by a
        // connect_timeout of 2.
        QTest::newRow("full") << "postgresql://runner@school.local:5433/quiz?sslmode=require" << true << "school.local"
                              << 5433 << "runner"
                              << "quiz" << QStringList{"sslmode='require'", "connect_timeout='2'"};
        // An address with its own connect_timeout keeps it, and the usual 2 is not added as well.
        QTest::newRow("short scheme, own timeout")
            << "postgres://10.0.0.5/j?connect_timeout=5" << true << "10.0.0.5" << -1 << ""
            << "j" << QStringList{"connect_timeout='5'"};
        // Percent codes are decoded in the user, the database and the option values: %2F becomes a
        // slash, %20 a blank, and %D1%83%D1%87 the two letters "уч".
        QTest::newRow("encoded") << "postgresql://%D1%83%D1%87@h/%D0%B1?passfile=%2Fetc%2Fquiz%2Fpg%20pass" << true
                                 << "h" << -1 << "уч"
                                 << "б" << QStringList{"passfile='/etc/quiz/pg pass'", "connect_timeout='2'"};
        // The quote inside the value gets a backslash, so that it does not end the quoted value
        // early: a'b becomes 'a\'b'.
        QTest::newRow("quote in a value") << "postgresql://h/d?application_name=a'b" << true << "h" << -1 << ""
                                          << "d" << QStringList{"application_name='a\\'b'", "connect_timeout='2'"};
        QTest::newRow("password") << "postgresql://u:pw@h/d" << false << "" << 0 << ""
                                  << "" << QStringList();
        // A password is refused as an option too, not only after the user's name.
        QTest::newRow("password option") << "postgresql://u@h/d?password=pw" << false << "" << 0 << ""
                                         << "" << QStringList();
        // Qt's PostgreSQL driver separates connection options by semicolons, so this value would
        // otherwise read as two options, sslmode=a and host=x.
        QTest::newRow("semicolon in a value") << "postgresql://h/d?sslmode=a;host=x" << false << "" << 0 << ""
                                              << "" << QStringList();
        QTest::newRow("odd key") << "postgresql://h/d?a%20b=1" << false << "" << 0 << ""
                                 << "" << QStringList();
        QTest::newRow("sqlite without path") << "sqlite:" << false << "" << 0 << ""
                                             << "" << QStringList();
        QTest::newRow("bare path") << "/tmp/j.sqlite" << false << "" << 0 << ""
                                   << "" << QStringList();
    }
    void addresses()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QString error;
        const std::optional<Address> address = Address::parse(text, &error);
        QCOMPARE(address.has_value(), valid);
        if (!valid) {
            QVERIFY(!error.isEmpty());
            // Both password rows use "pw", so this catches a message that quotes the address back.
            QVERIFY2(!error.contains(QStringLiteral("pw")), qPrintable(error));
            return;
        }
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, user);
        QFETCH(QString, database);
        QFETCH(QStringList, options);
        QVERIFY(!address->isSqlite());
        QCOMPARE(address->host, host);
        QCOMPARE(address->port, port);
        QCOMPARE(address->user, user);
        QCOMPARE(address->database, database);
        QCOMPARE(address->options, options);
        // The text stays as it was typed, percent codes included, while the fields above hold the
        // decoded parts.
        QCOMPARE(address->text, text);
    }
};

QTEST_GUILESS_MAIN(StoreTest)
#include "tst_store.moc"
