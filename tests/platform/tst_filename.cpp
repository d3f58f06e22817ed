// The names Windows refuses for a file, and what saving such a name gives on each system.

#include "platform/core/Errors.h"
#include "platform/core/FileName.h"
#include "platform/core/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestFileName : public QObject
{
    Q_OBJECT

private slots:
    void windowsRefusal_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        // Rows that use this value are names Windows accepts, for which no reason is expected.
        const QString taken;
        QTest::newRow("plain") << u"Физика 7 класс.tst"_s << taken;
        QTest::newRow("dots inside") << u"Физика. 7 кл. v2.tst"_s << taken;
        QTest::newRow("only an extension") << u".tst"_s << taken;
        // A device's name counts only as the whole part before the dot. CONSOLE merely begins with
        // CON, COM10 has two digits, LPT has none and xNUL merely ends in NUL.
        QTest::newRow("a device's name inside") << u"CONSOLE.tst"_s << taken;
        QTest::newRow("COM10") << u"COM10.tst"_s << taken;
        QTest::newRow("LPT without a number") << u"LPT.tst"_s << taken;
        QTest::newRow("a device's name after another") << u"xNUL.tst"_s << taken;
        // The extension is not compared with the device names.
        QTest::newRow("a device's name as extension") << u"тест.con"_s << taken;
        QTest::newRow("unicode beyond") << u"Тест — «ёжик» №1 😀.tst"_s << taken;

        const QString sign = u"Windows не допускает в имени файла знак «%1»."_s;
        QTest::newRow("colon") << u"Физика: 7 класс.tst"_s << sign.arg(u":"_s);
        // One row for each of the eight signs, named after the sign. For "<" the file name becomes
        // "Тест < 1.tst" and the expected reason quotes "<".
        for (const QChar c : u"<>\"/\\|?*"_s)
            QTest::addRow("%s", qPrintable(QString(c))) << u"Тест %1 1.tst"_s.arg(c) << sign.arg(QString(c));
        // The first one refused is named.
        QTest::newRow("two signs") << u"Что? Где: когда.tst"_s << sign.arg(u"?"_s);
        const QString control = u"Windows не допускает в имени файла управляющие знаки."_s;
        QTest::newRow("tab") << u"Тест\t1.tst"_s << control;
        QTest::newRow("newline") << u"Тест\n.tst"_s << control;
        // 31 is the last control code before the blank, 32, so this row holds the upper edge of
        // the range.
        QTest::newRow("unit 31") << u"Тест"_s + QChar(31) << control;
        const QString end = u"Windows не допускает имя файла, которое кончается точкой или пробелом."_s;
        QTest::newRow("ends in a dot") << u"Тест."_s << end;
        // The end of the whole name decides, so an ordinary extension before the blank does not
        // help.
        QTest::newRow("ends in a blank") << u"Тест.tst "_s << end;
        const QString device = u"Windows не допускает имя файла «%1»: так называется устройство."_s;
        QTest::newRow("CON") << u"CON"_s << device.arg(u"CON"_s);
        // Case is ignored when comparing, but the message quotes the name as it was typed.
        QTest::newRow("con.tst") << u"con.tst"_s << device.arg(u"con"_s);
        // The part before the first dot is what counts, not the part before the last: Nul.tar.gz
        // is refused for Nul.
        QTest::newRow("Nul.tar.gz") << u"Nul.tar.gz"_s << device.arg(u"Nul"_s);
        // Blanks between the device's name and the dot are dropped before the comparison, and the
        // message leaves them out as well.
        QTest::newRow("PRN blanks before the dot") << u"PRN  .tst"_s << device.arg(u"PRN"_s);
        QTest::newRow("AUX") << u"aux.tst"_s << device.arg(u"aux"_s);
        QTest::newRow("COM1") << u"COM1.tst"_s << device.arg(u"COM1"_s);
        QTest::newRow("COM0") << u"com0.tst"_s << device.arg(u"com0"_s);
        QTest::newRow("LPT9") << u"LPT9"_s << device.arg(u"LPT9"_s);
        // The superscript digits ¹ and ³ make a device name just as 1 and 3 do.
        QTest::newRow("COM superscript") << u"COM¹.tst"_s << device.arg(u"COM¹"_s);
        QTest::newRow("LPT superscript") << u"lpt³.tst"_s << device.arg(u"lpt³"_s);
    }
    void windowsRefusal()
    {
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        // This function applies the Windows rules on whatever system the test runs, so the whole
        // table is valid on Linux too.
        QCOMPARE(platform::windowsRefusal(name), refusal);
    }

    // A name Windows refuses is saved on Linux, where it is a name like any other; on Windows
    // the save says in Russian which character is refused, and nothing is written.
    void save_ofANameWindowsRefuses()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = QDir(dir.path()).absoluteFilePath(u"Физика: 7 класс.tst"_s);
        // The writer reports success only if the four bytes of "test" were accepted.
        const auto write = [](QIODevice &device) { return device.write("test") == 4; };
#ifdef Q_OS_WIN
        // The refusal must come as a FileCreateError, with the Windows reason in the place where a
        // system's error text would stand.
        try {
            platform::saveFile(path, path, write);
            QFAIL("saved");
        } catch (const platform::FileCreateError &e) {
            QCOMPARE(e.message(), u"Cannot create file \"%1\". Windows не допускает в имени файла знак «:»."_s.arg(
                                      QDir::toNativeSeparators(path)));
        }
        // The refused save must leave the folder without entries.
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
#else
        platform::saveFile(path, path, write);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("test"));
        // systemRefusal() answers for the system the program runs on, so here it has nothing
        // against the colon that windowsRefusal() refuses in the same name.
        QCOMPARE(platform::systemRefusal(u"Физика: 7 класс.tst"_s), QString());
#endif
    }
};

QTEST_GUILESS_MAIN(TestFileName)
#include "tst_filename.moc"
