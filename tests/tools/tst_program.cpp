// The built quiztool as a program: exit statuses, Russian help and messages (Qt's own texts
// too), pipes through - , --force, printing with no display, a full standard output.

#include "common/TestFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Run
{
    int status = -1;
    QByteArray out;
    QString err;
};

Run quiztool(const QStringList &arguments, const QByteArray &input = {}, const QProcessEnvironment &env = {},
    const QString &stdoutFile = {})
{
    QProcess p;
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    if (!stdoutFile.isEmpty())
        p.setStandardOutputFile(stdoutFile);
    p.start(QStringLiteral(QUIZTOOL_PATH), arguments);
    Run r;
    if (!p.waitForStarted(10000))
        return r;
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString fixture(const QString &name)
{
    return QDir(QStringLiteral(QUIZ_FIXTURES_DIR)).filePath(name);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestProgram : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY2(QFile::exists(QStringLiteral(QUIZTOOL_PATH)), QUIZTOOL_PATH);
    }

    void helpAndVersion_inRussian()
    {
        const Run help = quiztool({"--help"});
        QCOMPARE(help.status, 0);
        QVERIFY(QString::fromUtf8(help.out).startsWith(u"Использование: quiztool КОМАНДА"_s));
        QCOMPARE(help.err, QString());
        // The parser's own headings come from Qt's Russian texts.
        const Run show = quiztool({"show", "--help"});
        QCOMPARE(show.status, 0);
        QVERIFY2(QString::fromUtf8(show.out).contains(u"Параметры:"_s), show.out.constData());
        QVERIFY2(QString::fromUtf8(show.out).contains(u"Аргументы:"_s), show.out.constData());
        const Run version = quiztool({"--version"});
        QCOMPARE(version.status, 0);
        QCOMPARE(version.out, QByteArray("quiztool " QUIZ_VERSION "\n"));
    }

    void wrongUsage_isStatus2_withARussianReason()
    {
        const Run r = quiztool({"show", "--bogus", fixture("empty.tst")});
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(u"Неизвестный параметр"_s), qPrintable(r.err));
        QCOMPARE(quiztool({}).status, 2);
    }

    void inputStatuses()
    {
        const Run missing = quiztool({"show", m_dir.filePath(u"missing.tst"_s)});
        QCOMPARE(missing.status, 2);
        QVERIFY2(missing.err.startsWith(u"quiztool: не удаётся открыть"_s), qPrintable(missing.err));
        QCOMPARE(quiztool({"show", fixture("sig_byte2.tst")}).status, 1);
        QCOMPARE(quiztool({"check", fixture("three_questions.tst")}).status, 0);
        QCOMPARE(quiztool({"check", fixture("flag_two.tst")}).status, 1);
    }

    void pipes()
    {
        const QByteArray gift = u"$CATEGORY: Проверка\n\nСтолица?{=Москва ~Казань}\n\nЭссе{}\n"_s.toUtf8();
        const Run imported = quiztool({"import", "--from", "gift", "-o", "-", "-"}, gift);
        QCOMPARE(imported.status, 1);
        QVERIFY2(imported.err.contains(u"(стандартный ввод):5: "_s), qPrintable(imported.err));
        QBuffer buffer;
        buffer.setData(imported.out);
        buffer.open(QIODevice::ReadOnly);
        const std::optional<quiz::TestContents> test = quiz::ReadTestFile(buffer);
        QVERIFY(test);
        QCOMPARE(test->TestName.text(), u"Проверка"_s);
        QCOMPARE(test->Questions.size(), 1);

        const Run exported = quiztool({"export", "--to", "aiken", "-"}, imported.out);
        QCOMPARE(exported.status, 0);
        QCOMPARE(QString::fromUtf8(exported.out), u"Столица?\nA. Москва\nB. Казань\nANSWER: A\n\n"_s);
    }

    void force()
    {
        const QString target = m_dir.filePath(u"out.xml"_s);
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
        f.close();
        const QStringList command{"export", "--to", "moodle-xml", "-o", target, fixture("three_questions.tst")};
        const Run refused = quiztool(command);
        QCOMPARE(refused.status, 2);
        QCOMPARE(readAll(target), QByteArray("old"));
        const Run forced = quiztool(command + QStringList{"--force"});
        QCOMPARE(forced.status, 0);
        QVERIFY(readAll(target).startsWith("<?xml"));
    }

    void print_needsNoDisplay()
    {
        // Whatever platform the environment names and with no display at all.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"DISPLAY"_s);
        env.remove(u"WAYLAND_DISPLAY"_s);
        env.remove(u"XDG_RUNTIME_DIR"_s);
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        const QString pdf = m_dir.filePath(u"test.pdf"_s);
        const Run r = quiztool({"print", fixture("three_questions.tst"), "-o", pdf, "--key"}, {}, env);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QVERIFY(readAll(pdf).startsWith("%PDF-"));
        const Run toStdout = quiztool({"print", fixture("empty.tst"), "-o", "-"}, {}, env);
        QCOMPARE(toStdout.status, 0);
        QVERIFY(toStdout.out.startsWith("%PDF-"));
    }

    // Variants without a seed say the one drawn, and it prints them again.
    void print_variants_sayTheirSeed()
    {
        const QString pdf = m_dir.filePath(u"variants.pdf"_s);
        const Run drawn = quiztool({"print", fixture("three_questions.tst"), "-o", pdf, "--variants", "3", "--key"});
        QCOMPARE(drawn.status, 0);
        static const QRegularExpression said(
            u"^quiztool: варианты напечатаны с --seed (\\d+): с этим числом получатся те же варианты\n$"_s);
        const QRegularExpressionMatch m = said.match(drawn.err);
        QVERIFY2(m.hasMatch(), qPrintable(drawn.err));
        QVERIFY(readAll(pdf).startsWith("%PDF-"));
        const Run again = quiztool({"print", fixture("three_questions.tst"), "-o", pdf, "--force", "--variants", "3",
            "--seed", m.captured(1)});
        QCOMPARE(again.status, 0);
        QCOMPARE(again.err, QString());
    }

    void fullStandardOutput_isAFailure()
    {
        if (!QFile::exists(u"/dev/full"_s))
            QSKIP("this system has no /dev/full");
        const Run r = quiztool({"show", fixture("three_questions.tst")}, {}, {}, u"/dev/full"_s);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(u"стандартный вывод"_s), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
