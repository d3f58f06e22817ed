// Text to integer with a default, as the count field of the runner reads it.

#include "platform/core/Convert.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestConvert : public QObject
{
    Q_OBJECT

private slots:
    void strToIntDef_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        const int def = 5;

        QTest::newRow("empty") << QString() << def;
        QTest::newRow("decimal") << u"3"_s << 3;
        QTest::newRow("zero") << u"0"_s << 0;
        QTest::newRow("leading zeros") << u"007"_s << 7;
        QTest::newRow("leading blank") << u" 3"_s << 3;
        QTest::newRow("leading blanks") << u"    12"_s << 12;
        QTest::newRow("trailing blank") << u"3 "_s << def;
        QTest::newRow("only blanks") << u"   "_s << def;
        QTest::newRow("leading tab") << u"\t3"_s << def;
        QTest::newRow("trailing tab") << u"3\t"_s << def;
        QTest::newRow("trailing newline") << u"3\n"_s << def;
        QTest::newRow("non-breaking space") << u"\u00A03"_s << def;
        QTest::newRow("letter after digits") << u"3a"_s << def;
        QTest::newRow("letters") << u"abc"_s << def;
        QTest::newRow("blank inside") << u"1 2"_s << def;
        QTest::newRow("decimal point") << u"1.5"_s << def;
        QTest::newRow("eleven digits") << u"12345678901"_s << def;
        QTest::newRow("eleven digits, small value") << u"00000000001"_s << 1;
        QTest::newRow("many digits") << QString(400, u'9') << def;
        QTest::newRow("minus") << u"-3"_s << -3;
        QTest::newRow("plus") << u"+7"_s << 7;
        QTest::newRow("blank then sign") << u"  -4"_s << -4;
        QTest::newRow("sign then blank") << u"- 4"_s << def;
        QTest::newRow("sign alone") << u"-"_s << def;
        QTest::newRow("two signs") << u"+-3"_s << def;
        QTest::newRow("minus zero") << u"-0"_s << 0;
        QTest::newRow("int min") << u"-2147483648"_s << int(-2147483647 - 1);
        QTest::newRow("int max") << u"2147483647"_s << 2147483647;
        QTest::newRow("int max + 1") << u"2147483648"_s << def;
        QTest::newRow("int min - 1") << u"-2147483649"_s << def;
        QTest::newRow("$A") << u"$A"_s << 10;
        QTest::newRow("$a") << u"$a"_s << 10;
        QTest::newRow("0xA") << u"0xA"_s << 10;
        QTest::newRow("0XA") << u"0XA"_s << 10;
        QTest::newRow("xA") << u"xA"_s << 10;
        QTest::newRow("XA") << u"XA"_s << 10;
        QTest::newRow("$ alone") << u"$"_s << def;
        QTest::newRow("0x alone") << u"0x"_s << def;
        QTest::newRow("x alone") << u"x"_s << def;
        QTest::newRow("-$A") << u"-$A"_s << -10;
        QTest::newRow("+0x1F") << u"+0x1F"_s << 31;
        QTest::newRow(" $10") << u" $10"_s << 16;
        QTest::newRow("$G") << u"$G"_s << def;
        QTest::newRow("hex digit without prefix") << u"A"_s << def;
        QTest::newRow("$7FFFFFFF") << u"$7FFFFFFF"_s << 2147483647;
        QTest::newRow("-$80000000") << u"-$80000000"_s << int(-2147483647 - 1);
        QTest::newRow("$80000000") << u"$80000000"_s << def;
        QTest::newRow("$FFFFFFFF") << u"$FFFFFFFF"_s << def;
        QTest::newRow("$ then sign") << u"$-A"_s << def;
        QTest::newRow("0x then blank") << u"0x A"_s << def;
        QTest::newRow("double prefix") << u"$0xA"_s << def;
        QTest::newRow("full-width digit") << u"\uFF13"_s << def;
        QTest::newRow("Arabic-Indic digit") << u"\u0663"_s << def;
    }

    void strToIntDef()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(platform::strToIntDef(text, 5), expected);
    }

    void strToIntDef_givesTheDefaultPassed()
    {
        QCOMPARE(platform::strToIntDef(u"abc", -1), -1);
        QCOMPARE(platform::strToIntDef(u"", 0), 0);
        QCOMPARE(platform::strToIntDef(u"8", -1), 8);
    }
};

QTEST_GUILESS_MAIN(TestConvert)
#include "tst_convert.moc"
