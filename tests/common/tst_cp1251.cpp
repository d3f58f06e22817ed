// Our Windows-1251 table against Qt's own codec, and what becomes of characters the code
// page cannot hold.

#include "common/Cp1251.h"
#include "common/ShortString.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

using namespace Qt::StringLiterals;

using namespace quiz;

class TestCp1251 : public QObject
{
    Q_OBJECT

private slots:
    void table_matchesQtCodec_forAll256Bytes()
    {
        QStringDecoder decoder("windows-1251");
        if (!decoder.isValid())
            QSKIP("this Qt has no windows-1251 codec (built without ICU)");
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString theirs = decoder.decode(QByteArrayView(&byte, 1));
            const char16_t ours = cp1251::decodeByte(static_cast<unsigned char>(b));
            if (b == 0x98 && theirs != QString(QChar(u'\u0098'))) {
                // The code page leaves 0x98 unassigned; we keep it as U+0098 so it survives.
                qInfo("Qt decodes 0x98 as U+%04X", theirs.isEmpty() ? 0 : theirs.at(0).unicode());
                continue;
            }
            QCOMPARE(theirs.size(), 1);
            const auto hex = [](int n, int digits) { return u"%1"_s.arg(n, digits, 16, QLatin1Char('0')); };
            const QString why =
                u"byte %1: Qt U+%2, ours U+%3"_s.arg(hex(b, 2), hex(theirs.at(0).unicode(), 4), hex(ours, 4));
            QVERIFY2(theirs.at(0).unicode() == ours, qPrintable(why));
        }
    }

    void encoder_matchesQtCodec_forEveryCharacterOfTheTable()
    {
        QStringEncoder encoder("windows-1251");
        if (!encoder.isValid())
            QSKIP("this Qt has no windows-1251 codec (built without ICU)");
        for (int b = 0; b < 256; ++b) {
            if (b == 0x98)
                continue;
            const QChar c(cp1251::decodeByte(static_cast<unsigned char>(b)));
            const QByteArray theirs = encoder.encode(QStringView(&c, 1));
            QCOMPARE(theirs, QByteArray(1, char(b)));
            QCOMPARE(cp1251::encode(QStringView(&c, 1)), theirs);
        }
    }

    void everyByte_survivesDecodeAndEncode()
    {
        QByteArray all(256, '\0');
        for (int b = 0; b < 256; ++b)
            all[b] = char(b);
        const QString text = cp1251::decode(all);
        QCOMPARE(text.size(), 256);
        QCOMPARE(cp1251::encode(text), all);
    }

    void byte98_isU0098()
    {
        QCOMPARE(int(cp1251::decodeByte(0x98)), 0x0098);
        QCOMPARE(int(cp1251::encodeCodePoint(0x0098)), 0x98);
    }

    void knownCharacters()
    {
        QCOMPARE(cp1251::encode(u"Тест"), QByteArray("\xD2\xE5\xF1\xF2"));
        QCOMPARE(cp1251::encode(u"Ёё№«»—€"), QByteArray("\xA8\xB8\xB9\xAB\xBB\x97\x88"));
        QCOMPARE(cp1251::decode(QByteArray("\xC0\xFF\xA8\xB8")), u"АяЁё"_s);
    }

    void canEncode_everyCharacterOfTheTable()
    {
        QString all;
        for (int b = 0; b < 256; ++b)
            all += QChar(cp1251::decodeByte(static_cast<unsigned char>(b)));
        QVERIFY(cp1251::canEncode(all));
        // A question mark of the text is held as itself, not taken for one that replaced a character.
        QVERIFY(cp1251::canEncode(u"Что?"));
        QVERIFY(cp1251::canEncode(u""));
    }

    void unrepresentable_becomesQuestionMark_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("CJK") << u"日本"_s << QByteArray("??");
        QTest::newRow("Latin with diaeresis") << u"Äö"_s << QByteArray("??");
        QTest::newRow("Greek among Cyrillic") << u"аβв"_s << QByteArray("\xE0?\xE2");
        QTest::newRow("non-BMP is one character") << QString::fromUcs4(U"a\U0001F600b", 3) << QByteArray("a?b");
        QTest::newRow("two non-BMP") << QString::fromUcs4(U"\U0001F600\U00010348", 2) << QByteArray("??");
        QTest::newRow("lone high surrogate") << QString(QChar(0xD800)) + u"x"_s << QByteArray("?x");
        QTest::newRow("lone low surrogate") << QString(QChar(0xDC00)) << QByteArray("?");
        QTest::newRow("replacement character") << u"\uFFFD"_s << QByteArray("?");
    }

    void unrepresentable_becomesQuestionMark()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QVERIFY(!cp1251::canEncode(text));
        QCOMPARE(cp1251::encode(text), bytes);
        // A short string holds the same bytes, one per character.
        const ShortString s(text);
        QCOMPARE(s.length(), int(bytes.size()));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(s.field().data() + 1), s.length()), bytes);
        QCOMPARE(s.text(), cp1251::decode(bytes));
    }
};

QTEST_GUILESS_MAIN(TestCp1251)
#include "tst_cp1251.moc"
