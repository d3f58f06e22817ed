// The command line within the process: help and version, what wrong usage gets, the exit
// statuses, the files it reads and writes (-, -o, --force) and what it says on the way.

#include "ToolsTestSupport.h"

#include "Cli.h"
#include "Gift.h"
#include "SystemErrors.h"
#include "common/Cp1251.h"
#include "common/FailingDevice.h"
#include "common/TestFile.h"
#include "support/Posix.h"
#include "support/Tmpfs.h"

#include <QBuffer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

using namespace toolstest;
using namespace Qt::StringLiterals;

namespace {

struct Result
{
    int status = -1;
    QByteArray out;
    QString err;
};

Result runWith(const QStringList &arguments, const QByteArray &input = {}, QIODevice *out = nullptr)
{
    Result r;
    QByteArray in = input;
    QBuffer inBuffer(&in), outBuffer(&r.out);
    QByteArray errBytes;
    QBuffer errBuffer(&errBytes);
    inBuffer.open(QIODevice::ReadOnly);
    outBuffer.open(QIODevice::WriteOnly);
    errBuffer.open(QIODevice::WriteOnly);
    quiztool::Console console{inBuffer, out ? *out : outBuffer, errBuffer};
    r.status = quiztool::run(arguments, console);
    r.err = QString::fromUtf8(errBytes);
    return r;
}

QString fixture(const QString &name)
{
    return QDir(QStringLiteral(QUIZ_FIXTURES_DIR)).filePath(name);
}

QByteArray fileBytes(const QString &path)
{
    return readAll(path);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

std::optional<quiz::TestContents> readTestBytes(QByteArray bytes)
{
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    return quiz::ReadTestFile(b);
}

} // namespace

class TestCli : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void help_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("shows");
        const QStringList program{u"Использование: quiztool КОМАНДА [параметры] ФАЙЛ..."_s, u"show"_s, u"check"_s,
            u"export"_s, u"import"_s, u"print"_s, u"Код выхода: 0"_s};
        QTest::newRow("--help") << QStringList{"--help"} << program;
        QTest::newRow("-h") << QStringList{"-h"} << program;
        QTest::newRow("help") << QStringList{"help"} << program;
        QTest::newRow("show --help") << QStringList{"show", "--help"}
                                     << QStringList{u"Использование: quiztool show [параметры] ФАЙЛ.tst"_s, u"--key"_s,
                                            u"--force"_s};
        QTest::newRow("help export") << QStringList{"help", "export"}
                                     << QStringList{u"Использование: quiztool export --to ФОРМАТ"_s,
                                            u"верные ответы делят 100 %"_s, u"−100 %"_s,
                                            u"засчитывает вопрос только целиком"_s};
        QTest::newRow("import -h") << QStringList{"import", "-h"}
                                   << QStringList{u"--title"_s, u"--from"_s, u"«Верно» и «Неверно»"_s};
        QTest::newRow("print --help --key")
            << QStringList{"print", "--help", "--key"} << QStringList{u"PDF формата A4"_s};
        QTest::newRow("check --help") << QStringList{"check", "--help"} << QStringList{u"ФАЙЛ.tst..."_s};
    }

    void help()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, shows);
        const Result r = runWith(arguments);
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err, QString());
        const QString out = QString::fromUtf8(r.out);
        for (const QString &s : shows)
            QVERIFY2(out.contains(s), qPrintable(s + u"\n---\n"_s + out));
    }

    void version()
    {
        for (const QString &option : {u"--version"_s, u"-v"_s}) {
            const Result r = runWith({option});
            QCOMPARE(r.status, 0);
            QCOMPARE(QString::fromUtf8(r.out), u"quiztool "_s + QStringLiteral(QUIZ_VERSION) + u"\n"_s);
        }
    }

    void wrongUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("unknown command") << QStringList{"convert", "a.tst"};
        QTest::newRow("option before the command") << QStringList{"--key", "show", "a.tst"};
        QTest::newRow("help of no command") << QStringList{"help", "convert"};
        QTest::newRow("no file") << QStringList{"show"};
        QTest::newRow("two files") << QStringList{"show", "a.tst", "b.tst"};
        QTest::newRow("unknown option") << QStringList{"show", "--bogus", "a.tst"};
        QTest::newRow("option without its value") << QStringList{"export", "a.tst", "--to"};
        QTest::newRow("no --to") << QStringList{"export", "a.tst"};
        QTest::newRow("no such format") << QStringList{"export", "--to", "pdf", "a.tst"};
        QTest::newRow("import without -o") << QStringList{"import", "--from", "gift", "a.gift"};
        QTest::newRow("import without --from") << QStringList{"import", "-o", "a.tst", "a.gift"};
        QTest::newRow("print without -o") << QStringList{"print", "a.tst"};
        QTest::newRow("check without files") << QStringList{"check"};
        QTest::newRow("one variant") << QStringList{"print", "-o", "a.pdf", "--variants", "1", "a.tst"};
        QTest::newRow("31 variants") << QStringList{"print", "-o", "a.pdf", "--variants", "31", "a.tst"};
        QTest::newRow("variants no number") << QStringList{"print", "-o", "a.pdf", "--variants", "два", "a.tst"};
        QTest::newRow("seed no number") << QStringList{
            "print", "-o", "a.pdf", "--variants", "2", "--seed", "-1", "a.tst"};
        QTest::newRow("seed without variants") << QStringList{"print", "-o", "a.pdf", "--seed", "5", "a.tst"};
    }

    void wrongUsage()
    {
        QFETCH(QStringList, arguments);
        const Result r = runWith(arguments);
        QCOMPARE(r.status, int(quiztool::Failure));
        QCOMPARE(r.out, QByteArray());
        QVERIFY2(r.err.startsWith(u"quiztool: "_s), qPrintable(r.err));
        QVERIFY2(r.err.endsWith(u"Справка: quiztool --help\n"_s), qPrintable(r.err));
    }

    void statuses_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("output");
        QTest::newRow("show a clean test") << QStringList{"show", fixture("three_questions.tst")} << 0 << true;
        QTest::newRow("show a test with bytes after its records")
            << QStringList{"show", fixture("trailing_bytes.tst")} << 1 << true;
        QTest::newRow("show no test file") << QStringList{"show", fixture("sig_byte1.tst")} << 1 << false;
        QTest::newRow("show a missing file") << QStringList{"show", fixture("missing.tst")} << 2 << false;
        QTest::newRow("show a folder") << QStringList{"show", QStringLiteral(QUIZ_FIXTURES_DIR)} << 2 << false;
        QTest::newRow("check clean files")
            << QStringList{"check", fixture("empty.tst"), fixture("three_questions.tst")} << 0 << true;
        QTest::newRow("check a damaged one")
            << QStringList{"check", fixture("empty.tst"), fixture("flag_two.tst")} << 1 << true;
        QTest::newRow("check a missing one among them")
            << QStringList{"check", fixture("missing.tst"), fixture("flag_two.tst")} << 2 << true;
        QTest::newRow("export all") << QStringList{"export", "--to", "gift", fixture("three_questions.tst")} << 0
                                    << true;
        QTest::newRow("export with questions left out")
            << QStringList{"export", "--to", "aiken", fixture("garbage.tst")} << 1 << true;
        QTest::newRow("print needs a GUI application")
            << QStringList{"print", "-o", "-", fixture("empty.tst")} << 2 << false;
    }

    void statuses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(bool, output);
        const Result r = runWith(arguments);
        QCOMPARE(r.status, status);
        QCOMPARE(!r.out.isEmpty(), output);
        // A clean run says nothing; a failure says why (check's findings are its output).
        if (status == 0 || (arguments.first() == u"check" && status == 1))
            QCOMPARE(r.err, QString());
        else
            QVERIFY(r.err.endsWith(u'\n'));
    }

    void show_text()
    {
        const Result r = runWith({"show", "--key", fixture("no_answers.tst")});
        QCOMPARE(r.status, 0);
        QCOMPARE(QString::fromUtf8(r.out), u"Вопрос без ответов\n"
                                           "\n"
                                           "1. Прочитайте правило и нажмите «Дальше».\n"
                                           "   (без вариантов ответа)\n"
                                           "\n"
                                           "2. Сколько будет 2 + 2?\n"
                                           "   а) 3\n"
                                           " + б) 4\n"
                                           "   в) 5\n"_s);
        const Result plain = runWith({"show", fixture("no_answers.tst")});
        QVERIFY(!plain.out.contains(" + б)"));
    }

    void check_text()
    {
        const QString damaged = fixture("trailing_bytes.tst");
        const QString clean = fixture("empty.tst");
        const Result r = runWith({"check", damaged, clean});
        QCOMPARE(QString::fromUtf8(r.out),
            damaged + u": смещение 3354: после последней записи ещё 3105 байт, их не читает ни одна программа\n"_s +
                clean + u": ошибок не найдено\n"_s);
    }

    void existingOutput_replacedOnlyWithForce_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QString>("output");
        QTest::newRow("export") << QStringList{"export", "--to", "gift", fixture("three_questions.tst")}
                                << u"out.gift"_s;
        QTest::newRow("show") << QStringList{"show", fixture("three_questions.tst")} << u"out.txt"_s;
        QTest::newRow("check") << QStringList{"check", fixture("three_questions.tst")} << u"out.txt"_s;
        QTest::newRow("import") << QStringList{"import", "--from", "aiken", dataFile("bank-aiken.txt")} << u"out.tst"_s;
    }

    void existingOutput_replacedOnlyWithForce()
    {
        QFETCH(QStringList, command);
        QFETCH(QString, output);
        const QString target = path(output);
        QVERIFY(writeFile(target, "keep me"));
        const Result refused = runWith(command + QStringList{"-o", target});
        QCOMPARE(refused.status, 2);
        QVERIFY2(refused.err.contains(u"--force"_s), qPrintable(refused.err));
        QCOMPARE(fileBytes(target), QByteArray("keep me"));

        const Result forced = runWith(command + QStringList{"-o", target, "--force"});
        QCOMPARE(forced.status, 0);
        QCOMPARE(forced.out, QByteArray());
        QVERIFY(fileBytes(target) != "keep me");
        QVERIFY(!fileBytes(target).isEmpty());

        // Into a new file no --force is needed; what it holds is what standard output gets.
        const QString fresh = path(u"fresh-"_s + output);
        QFile::remove(fresh);
        QCOMPARE(runWith(command + QStringList{"-o", fresh}).status, 0);
        QCOMPARE(fileBytes(fresh), fileBytes(target));
        if (output != u"out.tst")
            QCOMPARE(runWith(command).out, fileBytes(fresh));
    }

    void outputThatIsNoFile_isRefused()
    {
        const Result r =
            runWith({"export", "--to", "gift", "-o", m_dir.path(), "--force", fixture("three_questions.tst")});
        QCOMPARE(r.status, 2);
        QVERIFY(QFileInfo(m_dir.path()).isDir());
#ifndef Q_OS_WIN
        // A device: Windows has none among its files (its NUL is no path in a folder).
        const Result device = runWith({"show", "-o", "/dev/null", "--force", fixture("three_questions.tst")});
        QCOMPARE(device.status, 2);
        QVERIFY(QFileInfo(u"/dev/null"_s).exists() && !QFileInfo(u"/dev/null"_s).isFile());
#endif
    }

    void standardStreams()
    {
        const QByteArray test = fileBytes(fixture("three_questions.tst"));
        QVERIFY(!test.isEmpty());
        const Result shown = runWith({"show", "-"}, test);
        QCOMPARE(shown.status, 0);
        QCOMPARE(shown.out, runWith({"show", fixture("three_questions.tst")}).out);

        const Result checked = runWith({"check", "-"}, fileBytes(fixture("flag_two.tst")));
        QCOMPARE(checked.status, 1);
        QVERIFY(checked.out.startsWith(u"(стандартный ввод): смещение 3343: "_s.toUtf8()));

        const Result gift = runWith({"export", "--to", "gift", "-o", "-", "-"}, test);
        QCOMPARE(gift.status, 0);
        const Result imported = runWith({"import", "--from", "gift", "-o", "-", "-"}, gift.out);
        QCOMPARE(imported.status, 0);
        const std::optional<quiz::TestContents> back = readTestBytes(imported.out);
        QVERIFY(back);
        QCOMPARE(back->TestName.text(), u"Русский язык: буквы Ё и ё, № 1"_s);
        QCOMPARE(describe(back->Questions), describe(readTestBytes(test)->Questions));
    }

    void import_writesTheTest()
    {
        const QString target = path(u"bank.tst"_s);
        QFile::remove(target);
        const Result r = runWith({"import", "--from", "gift", "-o", target, dataFile("bank.gift")});
        // Two questions of the bank are of other types.
        QCOMPARE(r.status, 1);
        QCOMPARE(r.err.count(u'\n'), 2);
        QVERIFY2(r.err.startsWith(dataFile("bank.gift") + u":29: вопрос «Эссе»: "_s), qPrintable(r.err));
        const std::optional<quiz::TestContents> test = quiz::ReadTestFile(target);
        QVERIFY(test);
        QCOMPARE(test->TestName.text(), u"Природоведение"_s);
        QCOMPARE(describe(test->Questions),
            describe(importAll(quiztool::GiftFormat, readAll(dataFile("bank.gift"))).records));
    }

    void import_title_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("status");
        QTest::newRow("--title wins") << QStringList{"--title", "Мой тест", dataFile("bank.gift")} << QByteArray()
                                      << u"Мой тест"_s << 1;
        QTest::newRow("the category") << QStringList{dataFile("bank.xml")} << QByteArray() << u"Природоведение"_s << 1;
        QTest::newRow("else the file's name")
            << QStringList{dataFile("bank-aiken.txt")} << QByteArray() << u"bank-aiken"_s << 0;
        QTest::newRow("standard input has no name")
            << QStringList{"-"} << "Q\nA. a\nB. b\nANSWER: A\n"_ba << QString() << 0;
        QTest::newRow("a title too long is cut and said") << QStringList{"--title", QString(300, u'я'), "-"}
                                                          << "Q\nA. a\nB. b\nANSWER: A\n"_ba << QString(255, u'я') << 1;
    }

    void import_title()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(QString, title);
        QFETCH(int, status);
        const QString target = path(u"titled.tst"_s);
        QFile::remove(target);
        const QString format = arguments.last().endsWith(u".xml"_s)    ? u"moodle-xml"_s
                               : arguments.last().endsWith(u".gift"_s) ? u"gift"_s
                                                                       : u"aiken"_s;
        const Result r = runWith(QStringList{"import", "--from", format, "-o", target} + arguments, input);
        QCOMPARE(r.status, status);
        const std::optional<quiz::TestContents> test = quiz::ReadTestFile(target);
        QVERIFY(test);
        QCOMPARE(test->TestName.text(), title);
    }

    // A bank saved in Windows-1251 is read whole, with a notice that is no fault.
    void import_windows1251_withoutFault_succeeds()
    {
        const QByteArray utf8 = readAll(dataFile(u"bank-aiken.txt"_s));
        const QByteArray cp1251 = quiz::cp1251::encode(QString::fromUtf8(utf8));
        QVERIFY(cp1251 != utf8);
        const Result r = runWith({"import", "--from", "aiken", "-o", "-", "-"}, cp1251);
        QCOMPARE(r.status, 0);
        QCOMPARE(r.err.count(u'\n'), 1);
        QVERIFY2(r.err.contains(u"весь файл прочитан в кодировке Windows-1251"_s), qPrintable(r.err));
        QCOMPARE(describe(readTestBytes(r.out)->Questions),
            describe(readTestBytes(runWith({"import", "--from", "aiken", "-o", "-", "-"}, utf8).out)->Questions));
    }

    void import_nothing_writesNothing()
    {
        const QString target = path(u"nothing.tst"_s);
        QFile::remove(target);
        const Result r = runWith({"import", "--from", "gift", "-o", target, "-"}, "Essay{}\n"_ba);
        QCOMPARE(r.status, 1);
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY2(r.err.contains(u"файл теста не записан"_s), qPrintable(r.err));
    }

    void import_tooLargeInput_isRefused_withoutReadingOn()
    {
        // A pipe without end: the limit is checked as the input is read.
        class Endless : public QIODevice
        {
        public:
            Endless() { open(QIODevice::ReadOnly); }
            bool isSequential() const override { return true; }
            qint64 given = 0;

        protected:
            qint64 readData(char *data, qint64 maxSize) override
            {
                std::fill_n(data, maxSize, 'x');
                given += maxSize;
                return maxSize;
            }
            qint64 writeData(const char *, qint64) override { return -1; }
        } endless;
        QByteArray out, err;
        QBuffer outBuffer(&out), errBuffer(&err);
        outBuffer.open(QIODevice::WriteOnly);
        errBuffer.open(QIODevice::WriteOnly);
        quiztool::Console console{endless, outBuffer, errBuffer, 3 << 20};
        const int status = quiztool::run({"import", "--from", "gift", "-o", "-", "-"}, console);
        QCOMPARE(status, 1);
        QVERIFY(endless.given <= (4 << 20) + (1 << 20));
        QVERIFY(out.isEmpty());
        QVERIFY2(QString::fromUtf8(err).contains(u"файл больше 3 МиБ"_s), err.constData());
        // The program's own limit.
        QCOMPARE(quiztool::MaxInputBytes, qint64(1) << 30);
    }

    void failingStandardOutput_isAFailure()
    {
        FailingDevice failing(100);
        failing.open(QIODevice::WriteOnly);
        const Result r = runWith({"export", "--to", "moodle-xml", fixture("three_questions.tst")}, {}, &failing);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(u"стандартный вывод"_s), qPrintable(r.err));
    }

    // A test of a thousand questions, larger than a small disk and than the output's buffer.
    QString largeTest()
    {
        const QString file = path(u"large.tst"_s);
        if (!QFileInfo::exists(file)) {
            QList<quiz::QuestionRecord> questions;
            for (int i = 0; i < 1000; ++i)
                questions << record(QStringLiteral("Вопрос номер %1, длинный, как у учителя?{+верно|-неверно}").arg(i));
            quiz::WriteTestFile(file, u"Большой"_s, questions);
        }
        return file;
    }

    void writeFailures_sayTheReasonInRussian_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        const QString folder = QFileInfo(path(u"нет"_s)).absoluteFilePath();
        QTest::newRow("import into a folder that is not there")
            << QStringList{"import", "--from", "gift", "-o", folder + u"/x.tst"_s, dataFile(u"bank.gift"_s)}
            << u"quiztool: тест не записан: не удаётся создать файл «%1»: нет папки «%2»\n"_s.arg(
                   QDir::toNativeSeparators(folder + u"/x.tst"_s), QDir::toNativeSeparators(folder));
        QTest::newRow("export into a folder that is not there")
            << QStringList{"export", "--to", "gift", "-o", folder + u"/x.gift"_s, fixture(u"three_questions.tst"_s)}
            << u"quiztool: не удаётся создать файл «%1»: нет папки «%2»\n"_s.arg(
                   QDir::toNativeSeparators(folder + u"/x.gift"_s), QDir::toNativeSeparators(folder));
    }

    void writeFailures_sayTheReasonInRussian()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Result r = runWith(arguments);
        QCOMPARE(r.status, 2);
        QCOMPARE(r.err.right(message.size()), message);
    }

    void systemReasons_areRussian()
    {
        QCOMPARE(quiztool::reasonInRussian(u"No space left on device"_s), u"нет места на диске"_s);
        QCOMPARE(quiztool::reasonInRussian(u"Permission denied"_s), u"нет прав доступа"_s);
        QCOMPARE(quiztool::reasonInRussian(QString::fromLocal8Bit(std::strerror(EROFS))), u"диск только для чтения"_s);
        QCOMPARE(quiztool::reasonInRussian(u"Файл или каталог не существует"_s), u"Файл или каталог не существует"_s);
        QCOMPARE(quiztool::reasonInRussian(u"Something else"_s), u"причина не известна"_s);
#ifdef Q_OS_WIN
        // Windows' own texts of its error codes, as Qt passes them on: ERROR_ACCESS_DENIED,
        // ERROR_PATH_NOT_FOUND, ERROR_DISK_FULL.
        QCOMPARE(quiztool::reasonInRussian(qt_error_string(5)), u"нет прав доступа"_s);
        QCOMPARE(quiztool::reasonInRussian(qt_error_string(3)), u"нет такого файла или папки"_s);
        QCOMPARE(quiztool::reasonInRussian(qt_error_string(112)), u"нет места на диске"_s);
#endif
#ifdef EDQUOT
        QCOMPARE(quiztool::reasonOfErrno(EDQUOT), u"превышена квота на диске"_s);
#endif
        const Result missing = runWith({"show", path(u"нет.tst"_s)});
        QCOMPARE(
            missing.err, u"quiztool: не удаётся открыть «%1»: нет такого файла или папки\n"_s.arg(path(u"нет.tst"_s)));
    }

    // A disk that fills up during the write is named as such, and no file is left behind.
    void fullDisk_isSaidSo()
    {
        Tmpfs disk;
        if (const QString why = disk.mount(u"size=64k"_s); !why.isEmpty())
            QSKIP(qPrintable(why));
        const QString mountPoint = disk.path();
        const struct
        {
            QStringList arguments;
            QString target;
        } cases[] = {
            {{"export", "--to", "gift", "-o", mountPoint + u"/x.gift"_s, largeTest()}, mountPoint + u"/x.gift"_s},
            {{"export", "--to", "moodle-xml", "-o", mountPoint + u"/x.xml"_s, largeTest()}, mountPoint + u"/x.xml"_s},
            {{"import", "--from", "gift", "-o", mountPoint + u"/x.tst"_s, dataFile(u"bank.gift"_s)},
                mountPoint + u"/x.tst"_s},
        };
        // The bank's questions alone do not fill 64 KiB: a file of filler takes the rest.
        QVERIFY(writeFile(mountPoint + u"/filler"_s, QByteArray(60 * 1024, 'x')));
        for (const auto &c : cases) {
            const Result r = runWith(c.arguments);
            QCOMPARE(r.status, 2);
            QVERIFY2(r.err.endsWith(u": нет места на диске\n"_s), qPrintable(r.err));
            QVERIFY2(!QFileInfo::exists(c.target), qPrintable(c.target));
            QCOMPARE(QDir(mountPoint).entryList(QDir::Files | QDir::Hidden), QStringList{u"filler"_s});
        }
    }

    void fullStandardOutput_isSaidSo()
    {
        QFile full(u"/dev/full"_s);
        QVERIFY(full.open(QIODevice::WriteOnly));
        const Result r = runWith({"export", "--to", "gift", largeTest()}, {}, &full);
        QCOMPARE(r.status, 2);
        QCOMPARE(r.err, u"quiztool: не удаётся записать в стандартный вывод: нет места на диске\n"_s);
    }

    void xmlErrors_endWithoutStrayPunctuation()
    {
        const QString file = path(u"broken.xml"_s);
        QVERIFY(writeFile(file, "<?xml version=\"1.0\"?>\n<quiz>\n<question type=\"truefalse\">\n<name></quiz>"));
        const Result r = runWith({"import", "--from", "moodle-xml", "-o", path(u"broken.tst"_s), file});
        QCOMPARE(r.status, 1);
        const QString first = r.err.section(u'\n', 0, 0);
        QVERIFY2(first.startsWith(file + u":4: ошибка XML: "_s), qPrintable(first));
        QVERIFY2(first.endsWith(u"; вопросы после неё не прочитаны"_s), qPrintable(first));
        QVERIFY2(!first.contains(u".;"_s), qPrintable(first));
    }

    // Nesting far beyond any bank's: a bound and a message instead of a crash.
    void deepXml_isRefusedWithAMessage()
    {
        const QString file = path(u"deep.xml"_s);
        const QByteArray deep = "<quiz><question type=\"multichoice\"><questiontext><text>" +
                                QByteArray("<b>").repeated(58000) + "x" + QByteArray("</b>").repeated(58000) +
                                "</text></questiontext></question></quiz>";
        QVERIFY(writeFile(file, deep));
        const Result r = runWith({"import", "--from", "moodle-xml", "-o", path(u"deep.tst"_s), file});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.startsWith(file + u":1: элементы XML вложены глубже 200 уровней"_s), qPrintable(r.err));
        QVERIFY(!QFileInfo::exists(path(u"deep.tst"_s)));
    }

    void messages_areRussianLines()
    {
        const Result r = runWith({"export", "--to", "aiken", fixture("garbage.tst")});
        QCOMPARE(r.err, fixture("garbage.tst") +
                            u": вопрос 2: без вариантов ответа, а в этом формате такой не записать; пропущен\n"_s +
                            fixture("garbage.tst") +
                            u": вопрос 3: верных ответов 5, а этот формат допускает только один; пропущен\n"_s);
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
