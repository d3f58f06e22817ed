// quiztool journal within the process, against both backends from one table of cases (a SQLite
// file, a real PostgreSQL server this program starts): init and its roles, export with its
// filters (CSV and XLSX, whole or not at all), delete with its question and counts, stats, and
// the journals it must refuse with a clear message.

#include "journal/JournalSupport.h"

#include "Cli.h"

#include "support/Posix.h"
#include "support/Tmpfs.h"

#include <QBuffer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;
using journal_test::forBothBackends;
using journal_test::Journals;
using journal_test::sampleRun;
using journal_test::sampleTest;

namespace {

// One run's outcome. The status starts at -1, so a Result that was never filled in can't pass for
// one of the exit codes 0, 1 and 2 the tests expect. Output stays as raw bytes, because the tests
// look at the byte order mark and at XLSX data in it; error text is decoded for comparison with
// Russian messages.
struct Result
{
    int status = -1;
    QByteArray out;
    QString err;
};

// quiztool with the arguments as given, or (journalCommand) after "journal".
Result quiztoolRun(const QStringList &arguments, const QByteArray &input = {})
{
    Result r;
    // QBuffer takes a pointer to an array it may change, so the constant input is copied first.
    QByteArray in = input, err;
    QBuffer inBuffer(&in), outBuffer(&r.out), errBuffer(&err);
    // The console gets devices that are already open: input for reading, the other two for writing
    // into r.out and err.
    inBuffer.open(QIODevice::ReadOnly);
    outBuffer.open(QIODevice::WriteOnly);
    errBuffer.open(QIODevice::WriteOnly);
    quiztool::Console console{inBuffer, outBuffer, errBuffer};
    r.status = quiztool::run(arguments, console);
    // Decoded only after the run, when err holds the whole text; a character split between two
    // writes is thus put together again.
    r.err = QString::fromUtf8(err);
    return r;
}

Result journalCommand(const QStringList &arguments, const QByteArray &input = {})
{
    // Goes through quiztool's own dispatch instead of calling the journal code directly, so an
    // empty list tests a bare "quiztool journal".
    return quiztoolRun(QStringList{u"journal"_s} + arguments, input);
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    // A file that can't be opened gives the same empty array as an empty file. Where the
    // difference matters, the tests ask QFileInfo::exists as well.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // WriteOnly truncates, so what an existing file held is replaced; the full-disk test relies on
    // this to reset its files for each format.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Noon UTC, so that the day is the same by any clock the tests run under.
QDateTime noon(int day)
{
    // The shift to UTC+3 keeps the instant and changes only the offset carried with it: day 5
    // becomes 05.01.2027 15:00 +03:00, still the same date. exportRows checks that this local time
    // is what gets exported.
    return QDateTime(QDate(2027, 1, day), QTime(12, 0), QTimeZone::utc()).toOffsetFromUtc(3 * 3600);
}

// The pupils of a CSV export's rows, in their order.
QStringList pupilsOf(const QByteArray &csv)
{
    QStringList pupils;
    // The first three bytes are the UTF-8 byte order mark. Splitting at CRLF and dropping empty
    // parts removes the piece after the last line end, which would otherwise count as a pupil with
    // an empty name.
    const QStringList lines = QString::fromUtf8(csv.mid(3)).split(u"\r\n"_s, Qt::SkipEmptyParts);
    // The header line is skipped, and field 2, counting from zero, is the pupil after the date and
    // the class. Fields are cut at plain semicolons with no regard to CSV quoting, so names in the
    // test data must not contain one. An empty export gives an empty list.
    for (const QString &line : lines.mid(1))
        pupils << line.section(u';', 2, 2);
    return pupils;
}

} // namespace

// Qt Test runs the private slots as tests, calling a slot's _data companion first for its rows;
// helpers therefore stay in the plain private part above. The server and the folder are shared by
// all tests, while the journals are filled anew for each row, so a delete in one row can't upset
// the counts in another.
class TestJournalCommand : public QObject
{
    Q_OBJECT

    Journals m_journals;
    // Files stay here from one test to the next. Each test needs file names of its own, since an
    // export without --force refuses a name already taken.
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    static void backendColumn()
    {
        // The column name must match the QFETCH(QString, backend) of the tests that use this
        // table.
        QTest::addColumn<QString>("backend");
        forBothBackends([](const QString &backend) { QTest::newRow(qPrintable(backend)) << backend; });
    }

    // A journal with five runs of the test «Природа» (three questions) and one of «Числа»: by
    // class, day and state as the filters below expect.
    QString filledJournal(const QString &backend)
    {
        // The address is also what the caller gets back, so the tests reach the journal as a user
        // would, through the command line.
        const QString address = m_journals.newAddress(backend);
        const auto store = journal::Store::open(journal::Address::parseOrThrow(address), journal::Store::Mode::Create);
        // The sizes give the answer counts that deleteRuns relies on: five runs of three questions
        // and one of two make 17 answers.
        const journal::TestInfo nature = sampleTest(3), numbers = sampleTest(2, u"Числа"_s);
        const struct
        {
            // A reference, not a copy: nature and numbers must be declared before the table and
            // outlive it.
            const journal::TestInfo &test;
            QString pupil, className;
            int day, errors;
            bool finished;
        } runs[] = {
            {nature, u"Анна"_s, u"7А"_s, 4, 0, true},
            {nature, u"Борис"_s, u"7А"_s, 5, 1, true},
            {nature, u"Вера"_s, u"7Б"_s, 5, 2, true},
            {nature, u"Глеб"_s, u"7Б"_s, 6, 3, true},
            {nature, u"Дина"_s, u"7А"_s, 7, 1, false},
            {numbers, u"Анна"_s, u"7А"_s, 8, 1, true},
        };
        // Grows across the whole table, not per day, so it also shows in the exported times: Вера
        // is the third run, and hers starts at 15:02.
        int minute = 0;
        for (const auto &r : runs) {
            // A minute apart, so that the order of start is the order above.
            journal::RunRecord run = sampleRun(r.test, r.pupil, r.className, int(r.test.questions.size()), r.errors,
                noon(r.day).addSecs(60 * minute++));
            // Only Дина's run is interrupted. Exports and deletes count it like the rest, while
            // stats must leave it out, which is how five runs of «Природа» become four there.
            if (!r.finished)
                run.state = journal::RunState::Interrupted;
            store->record(run);
        }
        return address;
    }

private slots:
    void initTestCase()
    {
        // A failure in this function keeps Qt Test from running the other tests, so none of them
        // has to check the folder or the PostgreSQL server again.
        QVERIFY(m_dir.isValid());
        QVERIFY2(m_journals.start(), qPrintable(m_journals.server().error()));
    }

    void help()
    {
        const Result all = journalCommand({u"--help"_s});
        QCOMPARE(all.status, 0);
        for (const char *command : {"init", "export", "delete", "stats"})
            QVERIFY2(all.out.contains(command), all.out.constData());
        // Both spellings, the option after the command and the command after "help", must lead to
        // the same text.
        for (const QStringList &arguments :
            {QStringList{u"export"_s, u"--help"_s}, QStringList{u"help"_s, u"export"_s}}) {
            const Result exportHelp = journalCommand(arguments);
            QCOMPARE(exportHelp.status, 0);
            QVERIFY(exportHelp.out.startsWith("Использование: quiztool journal export АДРЕС"));
            QVERIFY(exportHelp.out.contains("--answers"));
        }
        // quiztool's own help names the command, and its help of it is the journal's.
        QVERIFY(quiztoolRun({u"--help"_s}).out.contains("\n  journal  "));
        const Result help = quiztoolRun({u"help"_s, u"journal"_s});
        QCOMPARE(help.status, 0);
        QVERIFY(help.out.startsWith("Использование: quiztool journal КОМАНДА АДРЕС"));
        QVERIFY(help.out.contains("stats"));
    }

    void wrongUsage_data()
    {
        // Each row pairs arguments with a part of the expected message. The message is what tells
        // the cases apart: status 2 alone would also come from a journal that can't be opened, and
        // sqlite:x names none that was prepared.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("no command") << QStringList{} << u"не указана команда журнала"_s;
        QTest::newRow("unknown command") << QStringList{u"show"_s, u"sqlite:x"_s} << u"нет команды журнала «show»"_s;
        QTest::newRow("no address") << QStringList{u"stats"_s, u"--test"_s, u"T"_s} << u"не указан адрес журнала"_s;
        QTest::newRow("neither csv nor xlsx")
            << QStringList{u"export"_s, u"sqlite:x"_s, u"-o"_s, u"out"_s} << u"укажите одно из --csv и --xlsx"_s;
        QTest::newRow("both csv and xlsx")
            << QStringList{u"export"_s, u"sqlite:x"_s, u"--csv"_s, u"--xlsx"_s, u"-o"_s, u"out"_s}
            << u"укажите одно из --csv и --xlsx"_s;
        QTest::newRow("no output") << QStringList{u"export"_s, u"sqlite:x"_s, u"--csv"_s} << u"укажите файл: -o ФАЙЛ"_s;
        // Has the right form but names no real day, so checking the pattern of digits alone would
        // let it through.
        QTest::newRow("not a date") << QStringList{u"export"_s, u"sqlite:x"_s, u"--csv"_s, u"-o"_s, u"out"_s,
                                           u"--since"_s, u"31.02.2027"_s}
                                    << u"--since: «31.02.2027» — не дата"_s;
        // Each date is valid by itself; only the two together are wrong, with the 6th as the start
        // and the 4th as the end.
        QTest::newRow("since after until") << QStringList{u"export"_s, u"sqlite:x"_s, u"--csv"_s, u"-o"_s, u"out"_s,
                                                  u"--since"_s, u"2027-01-06"_s, u"--until"_s, u"2027-01-04"_s}
                                           << u"--since позже --until"_s;
        QTest::newRow("delete without a condition")
            << QStringList{u"delete"_s, u"sqlite:x"_s, u"--yes"_s} << u"укажите, что удалить"_s;
        QTest::newRow("stats without a test") << QStringList{u"stats"_s, u"sqlite:x"_s} << u"укажите тест"_s;
        // A plain file name is not enough: the address needs its "sqlite:" prefix.
        QTest::newRow("not an address") << QStringList{u"stats"_s, u"journal.db"_s, u"--test"_s, u"T"_s}
                                        << u"«journal.db» — не адрес журнала"_s;
    }
    void wrongUsage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Result r = journalCommand(arguments);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }

    void initCommand_data() { backendColumn(); }
    void initCommand()
    {
        QFETCH(QString, backend);
        const QString address = m_journals.newAddress(backend);
        // The journal must not exist yet, so this first init creates the tables; the later steps
        // then work on the same, still empty, journal.
        const Result made = journalCommand({u"init"_s, address});
        QCOMPARE(made.status, 0);
        QVERIFY2(
            made.err.contains(u"готов, версия таблиц %1"_s.arg(journal::Store::SchemaVersion)), qPrintable(made.err));
        // Again: nothing to do, still fine.
        QCOMPARE(journalCommand({u"init"_s, address}).status, 0);
        QCOMPARE(journalCommand({u"stats"_s, address, u"--test"_s, u"Природа"_s}).err,
            u"quiztool: прохождений теста «Природа» в журнале нет\n"_s);
        // Asked for on a journal that already has its tables: the roles can be added later on
        // PostgreSQL. For SQLite the refusal is status 1, not the 2 of wrong usage.
        const Result roles = journalCommand({u"init"_s, address, u"--roles"_s});
        if (backend == journal_test::Sqlite) {
            QCOMPARE(roles.status, 1);
            QVERIFY2(roles.err.contains(u"у файла SQLite нет ролей"_s), qPrintable(roles.err));
        } else {
            QCOMPARE(roles.status, 0);
        }
    }

    // The roles' grants as a teacher and a pupil's computer meet them: a teacher exports, a
    // runner's account is refused (it may add results, never read them).
    void roles()
    {
        // Only PostgreSQL has roles, hence one run of this test and no backend column.
        PostgresServer &server = m_journals.server();
        const QString database = server.newDatabase();
        QCOMPARE(journalCommand({u"init"_s, server.uri(PostgresServer::Superuser, database), u"--roles"_s}).status, 0);
        // Roles belong to the server: a second journal there finds them made.
        QCOMPARE(journalCommand({u"init"_s, server.uri(PostgresServer::Superuser, server.newDatabase()), u"--roles"_s})
                     .status,
            0);
        // The users come after init --roles, because the roles named here, quiz_teacher and
        // quiz_runner, have to exist before anyone can be given them.
        QVERIFY2(server.addUser(u"teacher1"_s, u"secret-t"_s, u"quiz_teacher"_s), qPrintable(server.error()));
        QVERIFY2(server.addUser(u"runner1"_s, u"secret-r"_s, u"quiz_runner"_s), qPrintable(server.error()));
        const QString out = path(u"roles.csv"_s);
        const Result teacher =
            journalCommand({u"export"_s, server.uri(u"teacher1"_s, database), u"--csv"_s, u"-o"_s, out});
        QCOMPARE(teacher.status, 0);
        QVERIFY(QFileInfo::exists(out));
        const Result runner = journalCommand(
            {u"export"_s, server.uri(u"runner1"_s, database), u"--csv"_s, u"-o"_s, path(u"runner.csv"_s)});
        QCOMPARE(runner.status, 2);
        // Either wording will do: the program's own Russian text or the server's English one.
        QVERIFY2(runner.err.contains(u"нет нужных прав"_s) || runner.err.contains(u"permission denied"_s),
            qPrintable(runner.err));
        // A refused export must not leave even an empty file, which could be taken for a journal
        // without results.
        QVERIFY(!QFileInfo::exists(path(u"runner.csv"_s)));
    }

    void exportFilters_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("pupils");
        // The expected pupils follow from the days 4, 5, 5, 6, 7 and 8 in filledJournal. With
        // --since 2027-01-06, Глеб (6), Дина (7) and the second Анна (8) remain. The rows use both
        // ways of writing a date, 2027-01-06 and 05.01.2027, and the pupils are listed by start,
        // since the lists are compared in order.
        const struct
        {
            const char *name;
            QStringList options;
            QStringList pupils;
        } cases[] = {
            {"everything, by start", {}, {u"Анна"_s, u"Борис"_s, u"Вера"_s, u"Глеб"_s, u"Дина"_s, u"Анна"_s}},
            {"a class", {u"--class"_s, u"7Б"_s}, {u"Вера"_s, u"Глеб"_s}},
            {"a test by title", {u"--test"_s, u"Числа"_s}, {u"Анна"_s}},
            {"a test by file name", {u"--test"_s, u"Природа.tst"_s},
                {u"Анна"_s, u"Борис"_s, u"Вера"_s, u"Глеб"_s, u"Дина"_s}},
            {"since a day, that day included", {u"--since"_s, u"2027-01-06"_s}, {u"Глеб"_s, u"Дина"_s, u"Анна"_s}},
            {"until a day, that day included", {u"--until"_s, u"05.01.2027"_s}, {u"Анна"_s, u"Борис"_s, u"Вера"_s}},
            {"one day", {u"--since"_s, u"2027-01-05"_s, u"--until"_s, u"2027-01-05"_s}, {u"Борис"_s, u"Вера"_s}},
            {"class and test", {u"--class"_s, u"7А"_s, u"--test"_s, u"Природа"_s}, {u"Анна"_s, u"Борис"_s, u"Дина"_s}},
            {"nothing matches", {u"--class"_s, u"11В"_s}, {}},
        };
        forBothBackends([&](const QString &backend) {
            for (const auto &c : cases)
                QTest::addRow("%s %s", qPrintable(backend), c.name) << backend << c.options << c.pupils;
        });
    }
    void exportFilters()
    {
        QFETCH(QString, backend);
        QFETCH(QStringList, options);
        QFETCH(QStringList, pupils);
        const QString address = filledJournal(backend);
        // The tag holds the backend and the case name, so each row writes a file of its own and
        // needs no --force.
        const QString out = path(u"filters-%1.csv"_s.arg(QTest::currentDataTag()).replace(u' ', u'_'));
        const Result r = journalCommand(QStringList{u"export"_s, address, u"--csv"_s, u"-o"_s, out} + options);
        // Holds for the row where nothing matches too: an empty export is a success and reports 0
        // runs.
        QCOMPARE(r.status, 0);
        QCOMPARE(pupilsOf(bytesOf(out)), pupils);
        // The Russian plural, worked out for the small counts of this table: 1 takes прохождение,
        // 2 to 4 прохождения, 0 and 5 or 6 прохождений. It is no general rule, since 21 would take
        // the form of 1 again.
        QCOMPARE(r.err, u"quiztool: записано %1 %2\n"_s.arg(pupils.size())
                            .arg(pupils.size() == 1                        ? u"прохождение"_s
                                 : pupils.size() == 0 || pupils.size() > 4 ? u"прохождений"_s
                                                                           : u"прохождения"_s));
    }

    // The first run's row as a spreadsheet gets it, and the answers' rows.
    void exportRows_data() { backendColumn(); }
    void exportRows()
    {
        QFETCH(QString, backend);
        const QString address = filledJournal(backend);
        // With "-" as the file, the export goes to standard output and is read from there.
        const Result runs = journalCommand({u"export"_s, address, u"--csv"_s, u"-o"_s, u"-"_s, u"--class"_s, u"7Б"_s});
        QCOMPARE(runs.status, 0);
        const QStringList lines = QString::fromUtf8(runs.out.mid(3)).split(u"\r\n"_s);
        // Confirms that the three bytes cut off above really were the byte order mark, by which
        // spreadsheet programs recognise UTF-8.
        QVERIFY(runs.out.startsWith("\xEF\xBB\xBF"));
        // value() gives an empty string where the line is missing, so a short export fails the
        // comparison instead of indexing past the end.
        QCOMPARE(lines.value(0), u"Дата и время;Класс;Ученик;Тест;Задано вопросов;Ошибок;Состояние;Компьютер;"
                                 "Номер прохождения"_s);
        // Noon UTC (and two minutes) in the time of the runner's computer (UTC+3).
        QVERIFY2(lines.value(1).startsWith(u"05.01.2027 15:02;7Б;Вера;Природа;3;2;закончен;класс-3;"_s),
            qPrintable(lines.value(1)));

        // With --answers the CSV has a row per answer instead of a row per run.
        const Result answers =
            journalCommand({u"export"_s, address, u"--csv"_s, u"--answers"_s, u"-o"_s, u"-"_s, u"--class"_s, u"7Б"_s});
        QCOMPARE(answers.status, 0);
        const QStringList rows = QString::fromUtf8(answers.out.mid(3)).split(u"\r\n"_s, Qt::SkipEmptyParts);
        // Two runs of three questions each.
        QCOMPARE(rows.size(), 7);
        // Every answer's row begins with its run's columns, so it can be read without the other
        // export.
        QVERIFY2(rows[1].startsWith(u"05.01.2027 15:02;7Б;Вера;Природа;"_s), qPrintable(rows[1]));
        // Вера's first two answers are wrong: "нет" ticked where "да" is right.
        QVERIFY2(rows[1].endsWith(u";1;1;Вопрос 1;2;1;нет"_s), qPrintable(rows[1]));
        // Her third answer is the right one: the two numbers before the text agree (1 and 1),
        // where the first row has 2 and 1.
        QVERIFY2(rows[3].endsWith(u";3;3;Вопрос 3;1;1;да"_s), qPrintable(rows[3]));
    }

    void exportXlsx_data() { backendColumn(); }
    void exportXlsx()
    {
        QFETCH(QString, backend);
        const QString address = filledJournal(backend);
        const QString out = path(u"journal-%1.xlsx"_s.arg(backend));
        const Result r = journalCommand({u"export"_s, address, u"--xlsx"_s, u"--answers"_s, u"-o"_s, out});
        QCOMPARE(r.status, 0);
        // A zip keeps the names of its parts uncompressed, so they can be searched for in the raw
        // bytes even when the contents are packed.
        const QByteArray bytes = bytesOf(out);
        // A zip whose parts name both sheets.
        QVERIFY(bytes.startsWith("PK\x03\x04"));
        QVERIFY(bytes.contains("xl/worksheets/sheet1.xml"));
        QVERIFY(bytes.contains("xl/worksheets/sheet2.xml"));
        // The figure counts runs, not the 17 answers written along with them.
        QCOMPARE(r.err, u"quiztool: записано 6 прохождений\n"_s);
    }

    // An existing file is replaced only with --force, and then whole; a journal that fails
    // leaves it as it was.
    void exportReplaces()
    {
        const QString address = filledJournal(journal_test::Sqlite);
        const QString out = path(u"old.csv"_s);
        QVERIFY(writeFile(out, "old contents"));
        // Without --force the file stays, although the journal itself is good.
        const Result refused = journalCommand({u"export"_s, address, u"--csv"_s, u"-o"_s, out});
        QCOMPARE(refused.status, 2);
        QVERIFY2(refused.err.contains(u"уже есть; чтобы заменить его, добавьте --force"_s), qPrintable(refused.err));
        QCOMPARE(bytesOf(out), QByteArray("old contents"));
        // Even --force doesn't let an export take the place of a folder.
        const Result folder = journalCommand({u"export"_s, address, u"--csv"_s, u"--force"_s, u"-o"_s, m_dir.path()});
        QCOMPARE(folder.status, 2);
        QVERIFY2(folder.err.contains(u"не обычный файл"_s), qPrintable(folder.err));
        // Here the target may be replaced but the source fails: the old file must survive until
        // there is something to replace it with.
        const Result missing =
            journalCommand({u"export"_s, u"sqlite:"_s + path(u"нет.sqlite"_s), u"--csv"_s, u"--force"_s, u"-o"_s, out});
        QCOMPARE(missing.status, 2);
        QCOMPARE(bytesOf(out), QByteArray("old contents"));
        // SQLite by default creates a database file when it opens a name that isn't there, so a
        // mistyped address could leave an empty file behind.
        QVERIFY(!QFileInfo::exists(path(u"нет.sqlite"_s)));
        QCOMPARE(journalCommand({u"export"_s, address, u"--csv"_s, u"--force"_s, u"-o"_s, out}).status, 0);
        QCOMPARE(pupilsOf(bytesOf(out)).size(), 6);
        // After the successful replacement nothing else whose name begins with old.csv may remain,
        // such as a half-written copy; hidden files are listed as well.
        QCOMPARE(QDir(m_dir.path()).entryList({u"old.csv*"_s}, QDir::Files | QDir::Hidden), QStringList{u"old.csv"_s});
    }

    // A disk that fills during the export keeps the old file, and says so in Russian.
    void exportToFullDisk_keepsTheOldFile()
    {
        Tmpfs disk;
        // Where the system doesn't let the test mount a file system, the test is skipped with the
        // reason, not failed.
        if (const QString why = disk.mount(u"size=64k"_s); !why.isEmpty())
            QSKIP(qPrintable(why));
        const QString mountPoint = disk.path();
        // Enough runs that their rows pass what is left of 64 KiB.
        const QString address = m_journals.newAddress(journal_test::Sqlite);
        {
            const auto store =
                journal::Store::open(journal::Address::parseOrThrow(address), journal::Store::Mode::Create);
            const journal::TestInfo test = sampleTest(3);
            // Three answers each make 1800 rows with --answers. At more than 50 bytes a row the
            // CSV is over 90,000 bytes, more than the whole disk holds.
            for (int i = 0; i < 600; ++i)
                store->record(sampleRun(test, u"Ученик номер %1"_s.arg(i), u"7А"_s));
        }
        for (const QString &format : {u"--csv"_s, u"--xlsx"_s}) {
            const QString out = mountPoint + u"/results"_s;
            // Written before the filler, while there is still room. On the second pass both files
            // exist already and are written over.
            QVERIFY(writeFile(out, "old contents"));
            // Takes 40 of the 64 KiB, leaving less than 24 for the export.
            QVERIFY(writeFile(mountPoint + u"/filler"_s, QByteArray(40 * 1024, 'x')));
            const Result r = journalCommand({u"export"_s, address, format, u"--answers"_s, u"--force"_s, u"-o"_s, out});
            QCOMPARE(r.status, 2);
            // Only the end is compared: the reason must be the program's Russian text, not the
            // system's English one.
            QVERIFY2(r.err.endsWith(u": нет места на диске\n"_s), qPrintable(r.err));
            QCOMPARE(bytesOf(out), QByteArray("old contents"));
            // No partial file may stay on the disk next to the two made here. The expected names
            // are in alphabetical order, as entryList sorts by name.
            QCOMPARE(QDir(mountPoint).entryList(QDir::Files | QDir::Hidden), (QStringList{u"filler"_s, u"results"_s}));
        }
    }

    void deleteRuns_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QStringList>("options");
        // What is typed at the question; an empty value means the input ends at once.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<int>("answersLeft");
        const QStringList all{u"Анна"_s, u"Борис"_s, u"Вера"_s, u"Глеб"_s, u"Дина"_s, u"Анна"_s};
        // answersLeft is 17 less the answers of the deleted runs. Both of Анна's runs take 3 + 2
        // with them and leave 12; the three runs before the 6th take 9 and leave 8; Дина's takes 3
        // and leaves 14. In the expected text %1 stands for the journal's address. The outcome
        // follows the question on the same line, since the typed line end is never echoed here.
        // Where nothing matches, no question is asked and the status is 0.
        const struct
        {
            const char *name;
            QStringList options;
            QByteArray answer;
            int status;
            QString said;
            QStringList left;
            int answersLeft;
        } cases[] = {
            {"a pupil, asked and agreed", {u"--pupil"_s, u"Анна"_s}, "да\n", 0,
                u"Удалить из журнала «%1» 2 прохождения с ответами? Вернуть их будет нельзя. [да/нет] "
                "quiztool: удалено 2 прохождения\n"_s,
                {u"Борис"_s, u"Вера"_s, u"Глеб"_s, u"Дина"_s}, 12},
            {"a class, declined", {u"--class"_s, u"7А"_s}, "нет\n", 1,
                u"Удалить из журнала «%1» 4 прохождения с ответами? Вернуть их будет нельзя. [да/нет] "
                "quiztool: ничего не удалено\n"_s,
                all, 17},
            {"no answer at all", {u"--class"_s, u"7А"_s}, "", 1,
                u"Удалить из журнала «%1» 4 прохождения с ответами? Вернуть их будет нельзя. [да/нет] "
                "quiztool: ничего не удалено\n"_s,
                all, 17},
            {"before a day, --yes", {u"--before"_s, u"2027-01-06"_s, u"--yes"_s}, "", 0,
                u"quiztool: удалено 3 прохождения\n"_s, {u"Глеб"_s, u"Дина"_s, u"Анна"_s}, 8},
            {"pupil and class together", {u"--pupil"_s, u"Анна"_s, u"--class"_s, u"7А"_s, u"--yes"_s}, "", 0,
                u"quiztool: удалено 2 прохождения\n"_s, {u"Борис"_s, u"Вера"_s, u"Глеб"_s, u"Дина"_s}, 12},
            {"one run", {u"--pupil"_s, u"Дина"_s, u"--yes"_s}, "", 0, u"quiztool: удалено 1 прохождение\n"_s,
                {u"Анна"_s, u"Борис"_s, u"Вера"_s, u"Глеб"_s, u"Анна"_s}, 14},
            {"nobody of that name", {u"--pupil"_s, u"Яков"_s}, "", 0,
                u"quiztool: таких прохождений в журнале нет, ничего не удалено\n"_s, all, 17},
        };
        forBothBackends([&](const QString &backend) {
            for (const auto &c : cases)
                QTest::addRow("%s %s", qPrintable(backend), c.name)
                    << backend << c.options << c.answer << c.status << c.said << c.left << c.answersLeft;
        });
    }
    void deleteRuns()
    {
        QFETCH(QString, backend);
        QFETCH(QStringList, options);
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(QString, said);
        QFETCH(QStringList, left);
        QFETCH(int, answersLeft);
        const QString address = filledJournal(backend);
        const Result r = journalCommand(QStringList{u"delete"_s, address} + options, answer);
        QCOMPARE(r.status, status);
        // The address is known only now, after the journal is made. Texts without %1 are left
        // alone, because QString::arg warns when there is no place for its argument.
        QCOMPARE(r.err, said.contains(u"%1"_s) ? said.arg(address) : said);
        const Result after = journalCommand({u"export"_s, address, u"--csv"_s, u"-o"_s, u"-"_s});
        QCOMPARE(pupilsOf(after.out), left);
        // The answers went with their runs.
        const Result answers = journalCommand({u"export"_s, address, u"--csv"_s, u"--answers"_s, u"-o"_s, u"-"_s});
        // Every line ends in CRLF, so the line ends are the header plus one per answer: 13 where
        // 12 answers are left. This would reveal answers kept without their run, which the list of
        // pupils can't show.
        QCOMPARE(QString::fromUtf8(answers.out).count(u"\r\n"_s), 1 + answersLeft);
    }

    // The figures of the manual's formulas on the filled journal: «Природа»'s four finished runs
    // have 0, 1, 2 and 3 errors, the first questions going wrong first (sampleRun).
    void stats_data() { backendColumn(); }
    void stats()
    {
        QFETCH(QString, backend);
        const QString address = filledJournal(backend);
        const Result r = journalCommand({u"stats"_s, address, u"--test"_s, u"Природа"_s});
        QCOMPARE(r.status, 0);
        const QString text = QString::fromUtf8(r.out);
        // Дина's interrupted run is named apart and enters none of the figures below.
        QVERIFY2(text.contains(u"Законченных прохождений: 4 (ещё 1 прохождение прервано и не учтено)\n"_s),
            qPrintable(text));
        // For errors 0, 1, 2 and 3 the mean is 6 / 4 = 1.5, and the median lies halfway between 1
        // and 2. The squared deviations add up to 2.25 + 0.25 + 0.25 + 2.25 = 5; divided by n - 1
        // = 3, the root is 1.29. Dividing by n would give 1.12.
        QVERIFY2(text.contains(u"Ошибок: среднее 1,50, медиана 1,5, разброс 1,29, от 0 до 3\n"_s), qPrintable(text));
        // Question 1 is wrong in three of four runs, question 3 in one.
        QVERIFY2(text.contains(u"Вопрос 1: «Вопрос 1»\n  задан 4 раза, верно 25 %"_s), qPrintable(text));
        QVERIFY2(text.contains(u"Вопрос 3: «Вопрос 3»\n  задан 4 раза, верно 75 %"_s), qPrintable(text));
        // The three are Борис, Вера and Глеб, each with at least one error and so wrong on
        // question 1.
        QVERIFY2(text.contains(u"чаще всего ошибочно отмечают ответ 2 «нет» (3 раза)"_s), qPrintable(text));
        // By the file's name the same figures.
        const Result byFile = journalCommand({u"stats"_s, address, u"--test"_s, u"Природа.tst"_s});
        QCOMPARE(byFile.status, 0);
        QCOMPARE(byFile.out, r.out);
        // A class narrows the runs: 7Б's two.
        const Result ofClass = journalCommand({u"stats"_s, address, u"--test"_s, u"Природа"_s, u"--class"_s, u"7Б"_s});
        // Вера's and Глеб's runs are both finished, so the line ends right after the number,
        // without the remark on interrupted runs.
        QVERIFY2(ofClass.out.contains("Законченных прохождений: 2\n"), ofClass.out.constData());
        const Result none = journalCommand({u"stats"_s, address, u"--test"_s, u"Природа"_s, u"--class"_s, u"11В"_s});
        // Having no runs to count is status 1, unlike the 2 of a journal that can't be used.
        QCOMPARE(none.status, 1);
    }

    void badJournals_data()
    {
        QTest::addColumn<QString>("backend");
        // Chooses how badJournals spoils the journal before the commands run. "missing" has no
        // branch there: the new address is simply left without a file.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("sqlite: a file that is not SQLite")
            << journal_test::Sqlite << u"text"_s << u"это не файл журнала"_s;
        QTest::newRow("sqlite: a database of another program")
            << journal_test::Sqlite << u"other"_s << u"нет журнала результатов"_s;
        QTest::newRow("sqlite: a file not there") << journal_test::Sqlite << u"missing"_s << u"не существует"_s;
        forBothBackends([](const QString &backend) {
            QTest::addRow("%s: a newer schema", qPrintable(backend))
                << backend << u"newer"_s << u"создан более новой версией программы"_s;
        });
        QTest::newRow("postgres: a wrong password")
            << journal_test::Postgres << u"password"_s << u"сервер не принял пароль"_s;
        QTest::newRow("postgres: no such database")
            << journal_test::Postgres << u"database"_s << u"на сервере нет такой базы"_s;
    }
    void badJournals()
    {
        QFETCH(QString, backend);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QString address = m_journals.newAddress(backend);
        // Drops the seven characters of "sqlite:". For PostgreSQL the rest is no file name, but
        // there the bytes are never compared.
        const QString file = address.mid(7);
        if (kind == u"text") {
            QVERIFY(writeFile(file, QByteArray("Фамилия;Класс\n").repeated(100)));
        } else if (kind == u"other") {
            // A named connection, so that Qt's default one is left alone.
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"other"_s);
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(u"CREATE TABLE marks (pupil TEXT)"_s));
            db.close();
            // The handle has to let go of the connection first; removeDatabase warns if one is
            // still in use.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(u"other"_s);
        } else if (kind == u"newer") {
            QCOMPARE(journalCommand({u"init"_s, address}).status, 0);
            // A proper journal is made first and only its version raised, so the version alone can
            // be the cause of the refusal. The store lives in this branch and is gone before the
            // commands run.
            const auto store = journal::Store::open(journal::Address::parseOrThrow(address), journal::Store::Mode::Use);
            QSqlQuery q(store->database());
            QVERIFY(q.exec(u"UPDATE journal_info SET value = '99' WHERE name = 'schema_version'"_s));
        } else if (kind == u"password") {
            PostgresServer &server = m_journals.server();
            QVERIFY(server.sql(u"postgres"_s, u"CREATE ROLE wrongpw LOGIN PASSWORD 'right'"_s));
            // The server knows the password as 'right' while the client is given 'wrong', so the
            // login itself is what fails.
            server.addPasswordLine(u"wrongpw"_s, u"wrong"_s);
            address = server.uri(u"wrongpw"_s, server.newDatabase());
        } else if (kind == u"database") {
            address = m_journals.server().uri(PostgresServer::Superuser, u"no_such_db"_s);
        }
        // Taken after the spoiling above, so that it shows what the commands do and not what the
        // test did.
        const QByteArray before = kind == u"missing" ? QByteArray() : bytesOf(file);
        // The three commands that need an existing journal. The delete has --yes, so it can't stop
        // at the question instead of at the journal.
        for (const QStringList &arguments : {QStringList{u"export"_s, address, u"--csv"_s, u"-o"_s, path(u"bad.csv"_s)},
                 QStringList{u"stats"_s, address, u"--test"_s, u"Природа"_s},
                 QStringList{u"delete"_s, address, u"--class"_s, u"7А"_s, u"--yes"_s}}) {
            const Result r = journalCommand(arguments);
            QCOMPARE(r.status, 2);
            QVERIFY2(r.err.startsWith(u"quiztool: "_s) && r.err.contains(message), qPrintable(r.err));
            // The name is shared by all rows, so the file must never appear: one left behind would
            // fail the rows after it too.
            QVERIFY(!QFileInfo::exists(path(u"bad.csv"_s)));
        }
        // Refused and left as it was.
        if (backend == journal_test::Sqlite)
            QCOMPARE(bytesOf(file), before);
        // init must refuse as well, and not bring the newer tables back to its own version.
        if (kind == u"newer")
            QCOMPARE(journalCommand({u"init"_s, address}).status, 2);
    }
};

// Runs the tests with QCoreApplication, so no display is needed. The moc output is included below
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestJournalCommand)
#include "tst_journal.moc"
