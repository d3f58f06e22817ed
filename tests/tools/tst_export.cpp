// The exporters as text, what they leave out and why, the shares of credit, and the round
// trips: every expressible question of the shared fixtures comes back from each format as it
// went, and what was imported comes back the same when exported and imported again.

#include "ToolsTestSupport.h"

#include "Aiken.h"
#include "Gift.h"
#include "MoodleXml.h"

#include "common/TestFile.h"

#include <QDir>
#include <QTest>

using namespace toolstest;
using namespace Qt::StringLiterals;
using quiztool::Format;
using FormatPointer = const quiztool::Format *;

Q_DECLARE_METATYPE(FormatPointer)

namespace {

// The questions of a test that a format can hold, as it should give them back: answers
// with a text, at least one right (exactly one for Aiken), a flag other than 1 as wrong.
QStringList expressible(const QList<quiz::QuestionRecord> &records, bool singleOnly)
{
    QStringList out;
    for (quiz::QuestionRecord r : records) {
        int right = 0;
        for (int i = 0; i < r.AnswerCount; ++i) {
            quint8 &flag = r.RightFlags[std::size_t(i)];
            flag = flag == 1 ? 1 : 0;
            right += flag;
        }
        // Aiken's reader takes no question with a single answer.
        if (r.AnswerCount > (singleOnly ? 1 : 0) && right > 0 && (!singleOnly || right == 1))
            out << describe(r);
    }
    return out;
}

const FormatPointer Gift = &quiztool::GiftFormat, MoodleXml = &quiztool::MoodleXmlFormat,
                    Aiken = &quiztool::AikenFormat;

} // namespace

class TestExport : public QObject
{
    Q_OBJECT

private slots:
    void gift_data()
    {
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("reported");
        QTest::newRow("one right answer, the title as category")
            << QStringList{u"Столица?{+Москва|-Казань}"_s} << u"Физика/Химия"_s
            << u"$CATEGORY: $course$/top/Физика//Химия\n\n// 1\n[plain]Столица?{\n\t=Москва\n\t~Казань\n}\n\n"_s
            << QStringList{};
        QTest::newRow("several right share 100 %, wrong ones -100 %")
            << QStringList{u"Q{+a|-b|+c}"_s} << QString() << u"// 1\n[plain]Q{\n\t~%50%a\n\t~%-100%b\n\t~%50%c\n}\n\n"_s
            << QStringList{};
        QTest::newRow("a lone right answer keeps its ~")
            << QStringList{u"Q{+a}"_s} << QString() << u"// 1\n[plain]Q{\n\t~%100%a\n}\n\n"_s << QStringList{};
        QTest::newRow("specials escaped")
            << QStringList{u"2=2: {x} ~ #\\?{+a=b|-c~d}"_s} << QString()
            << u"// 1\n[plain]2\\=2\\: \\{x\\} \\~ \\#\\\\?{\n\t=a\\=b\n\t~c\\~d\n}\n\n"_s << QStringList{};
        QTest::newRow("texts that begin like a prefix or a weight")
            << QStringList{u"[html]<b>{+[html]x|-%50% раствор}"_s} << QString()
            << u"// 1\n[plain][html]<b>{\n\t=[plain][html]x\n\t~%0%%50% раствор\n}\n\n"_s << QStringList{};
        QTest::newRow("left out: no answers, no right answer")
            << QStringList{u"Прочитайте{}"_s, u"Q{-a|-b}"_s, u"R{+a|-b}"_s} << QString()
            << u"// 3\n[plain]R{\n\t=a\n\t~b\n}\n\n"_s << QStringList{"NotExpressible#1", "NotExpressible#2"};
        QTest::newRow("an empty answer is left out")
            << QStringList{u"Q{+a|-|-b}"_s} << QString() << u"// 1\n[plain]Q{\n\t=a\n\t~b\n}\n\n"_s
            << QStringList{"EmptyAnswerDropped#1"};
    }

    void gift()
    {
        QFETCH(QStringList, questions);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QStringList, reported);
        const Exported got = exportRecords(*Gift, records(questions), title);
        QVERIFY(got.written);
        QCOMPARE(QString::fromUtf8(got.bytes), text);
        QCOMPARE(problems(got.diagnostics), reported);
    }

    void lineBreaksAndControlCharacters()
    {
        quiz::QuestionRecord r = record(u"Q{+a|-b}"_s);
        r.QuestionText = u"one\ntwo\x01three\rfour"_s;
        const Exported gift = exportRecords(*Gift, {r});
        QCOMPARE(QString::fromUtf8(gift.bytes), u"// 1\n[plain]one\\ntwo three four{\n\t=a\n\t~b\n}\n\n"_s);
        QCOMPARE(problems(gift.diagnostics), QStringList{"CharacterReplaced#1"});
        const Exported aiken = exportRecords(*Aiken, {r});
        QCOMPARE(QString::fromUtf8(aiken.bytes), u"one two three four\nA. a\nB. b\nANSWER: A\n\n"_s);
        const Exported xml = exportRecords(*MoodleXml, {r});
        QVERIFY2(xml.bytes.contains("<text>one\ntwo three four</text>"), xml.bytes.constData());
    }

    void oddFlag_isWrong_andReported()
    {
        quiz::QuestionRecord r = record(u"Q{+a|-b|-c}"_s);
        r.RightFlags[1] = 2;
        const Exported got = exportRecords(*Aiken, {r});
        QCOMPARE(QString::fromUtf8(got.bytes), u"Q\nA. a\nB. b\nC. c\nANSWER: A\n\n"_s);
        QCOMPARE(problems(got.diagnostics), QStringList{"OddFlag#1"});
    }

    void moodleXml()
    {
        const Exported got = exportRecords(
            *MoodleXml, records({u"Столица & <город>?{+Москва|-Казань}"_s, u"{+a|+b|-c}"_s}), u"Природа"_s);
        QVERIFY(got.written);
        QCOMPARE(QString::fromUtf8(got.bytes), uR"(<?xml version="1.0" encoding="UTF-8"?>
<quiz>
  <question type="category">
    <category>
      <text>$course$/top/Природа</text>
    </category>
  </question>
  <question type="multichoice">
    <name>
      <text>Столица &amp; &lt;город&gt;?</text>
    </name>
    <questiontext format="plain_text">
      <text>Столица &amp; &lt;город&gt;?</text>
    </questiontext>
    <defaultgrade>1</defaultgrade>
    <single>true</single>
    <shuffleanswers>false</shuffleanswers>
    <answernumbering>abc</answernumbering>
    <answer fraction="100" format="plain_text">
      <text>Москва</text>
    </answer>
    <answer fraction="0" format="plain_text">
      <text>Казань</text>
    </answer>
  </question>
  <question type="multichoice">
    <name>
      <text>Вопрос 2</text>
    </name>
    <questiontext format="plain_text">
      <text></text>
    </questiontext>
    <defaultgrade>1</defaultgrade>
    <single>false</single>
    <shuffleanswers>false</shuffleanswers>
    <answernumbering>abc</answernumbering>
    <answer fraction="50" format="plain_text">
      <text>a</text>
    </answer>
    <answer fraction="50" format="plain_text">
      <text>b</text>
    </answer>
    <answer fraction="-100" format="plain_text">
      <text>c</text>
    </answer>
  </question>
</quiz>
)"_s);
    }

    void aiken_takesSingleAnswerQuestionsOnly()
    {
        const Exported got = exportRecords(*Aiken, records({u"Q{-a|+b}"_s, u"R{+a|+b}"_s, u"S{+x}"_s}));
        // A lone answer is left out too: the platform's reader refuses a question with fewer than two.
        QCOMPARE(QString::fromUtf8(got.bytes), u"Q\nA. a\nB. b\nANSWER: B\n\n"_s);
        QCOMPARE(problems(got.diagnostics), (QStringList{"NotExpressible#2", "NotExpressible#3"}));
    }

    // Aiken has no escapes: a question whose text reads as an answer line cannot be written.
    void aiken_refusesATextThatReadsAsAnAnswerLine()
    {
        const Exported got =
            exportRecords(*Aiken, records({u"ANSWER: B{+a|-b}"_s, u"answer:что?{+a|-b}"_s, u"  ANSWER:{+a|-b}"_s,
                                      u"ANSWER - B{+a|-b}"_s, u"A. первый?{+a|-b}"_s}));
        QCOMPARE(QString::fromUtf8(got.bytes),
            u"ANSWER - B\nA. a\nB. b\nANSWER: A\n\nA. первый?\nA. a\nB. b\nANSWER: A\n\n"_s);
        QCOMPARE(problems(got.diagnostics), (QStringList{"NotExpressible#1", "NotExpressible#2", "NotExpressible#3"}));
        QVERIFY2(got.diagnostics.first().text.contains(u"«ANSWER:»"_s), qPrintable(got.diagnostics.first().text));
        // What was written reads back whole.
        QCOMPARE(describe(importAll(*Aiken, got.bytes).records),
            (QStringList{u"ANSWER - B{+a|-b}"_s, u"A. первый?{+a|-b}"_s}));
    }

    void weights_areGradesThePlatformAccepts_andAddUpTo100()
    {
        // The platform's list of grades for an answer, in percent.
        const QList<double> grades{100, 90, 83.33333, 80, 75, 70, 66.66667, 60, 50, 40, 33.33333, 30, 25, 20, 16.66667,
            14.28571, 12.5, 11.11111, 10, 5, 0};
        for (int right = 1; right <= quiz::QuestionRecord::MaxAnswers; ++right) {
            QList<quiztool::Answer> answers;
            for (int i = 0; i < quiz::QuestionRecord::MaxAnswers; ++i)
                answers.append(quiztool::Answer{QString::number(i), i < right});
            const QStringList weights = quiztool::multipleAnswerWeights(answers);
            double total = 0;
            for (qsizetype i = 0; i < weights.size(); ++i) {
                bool ok = false;
                const double w = weights[i].toDouble(&ok);
                QVERIFY(ok);
                const bool listed = std::any_of(
                    grades.begin(), grades.end(), [&](double g) { return std::abs(std::abs(w) - g) < 1e-5; });
                QVERIFY2(listed, qPrintable(weights[i]));
                QCOMPARE(w > 0, i < right);
                if (w > 0)
                    total += w;
            }
            // The platform rounds the sum of the shares to two places.
            QCOMPARE(std::round(total * 100) / 100, 100.0);
        }
    }

    void fixtures_roundTrip_data()
    {
        QTest::addColumn<FormatPointer>("format");
        QTest::addColumn<QString>("file");
        const QStringList files = QDir(QStringLiteral(QUIZ_FIXTURES_DIR)).entryList({u"*.tst"_s}, QDir::Files);
        QVERIFY(files.size() >= 10);
        for (FormatPointer f : quiztool::formats()) {
            for (const QString &file : files)
                QTest::addRow("%s %s", qPrintable(f->name.toString()), qPrintable(file)) << f << file;
        }
    }

    void fixtures_roundTrip()
    {
        QFETCH(FormatPointer, format);
        QFETCH(QString, file);
        const std::optional<quiz::TestContents> test =
            quiz::ReadTestFile(QDir(QStringLiteral(QUIZ_FIXTURES_DIR)).filePath(file));
        if (!test)
            return;
        const QString title = test->TestName.text();
        const Exported out = exportRecords(*format, test->Questions, title);
        QVERIFY(out.written);
        const Imported back = importAll(*format, out.bytes);
        const QStringList expected = expressible(test->Questions, format == Aiken);
        QCOMPARE(describe(back.records), expected);
        if (format != Aiken)
            QCOMPARE(back.category, title.simplified());
        // What could not go out is said, and nothing is said on the way back.
        const qsizetype leftOut = std::count_if(out.diagnostics.begin(), out.diagnostics.end(),
            [](const quiztool::Diagnostic &d) { return d.problem == Problem::NotExpressible; });
        QCOMPARE(leftOut, test->Questions.size() - expected.size());
        QCOMPARE(problems(back.diagnostics), QStringList{});
    }

    void fixtures_roundTrip_carriesQuestions()
    {
        // The round trip above must have had questions to carry through every format.
        const auto test =
            quiz::ReadTestFile(QDir(QStringLiteral(QUIZ_FIXTURES_DIR)).filePath(u"three_questions.tst"_s));
        QVERIFY(test);
        QCOMPARE(expressible(test->Questions, false).size(), 3);
        const auto single = quiz::ReadTestFile(QDir(QStringLiteral(QUIZ_FIXTURES_DIR)).filePath(u"max_length.tst"_s));
        QVERIFY(single);
        QVERIFY(!expressible(single->Questions, false).isEmpty());
        const auto garbage = quiz::ReadTestFile(QDir(QStringLiteral(QUIZ_FIXTURES_DIR)).filePath(u"garbage.tst"_s));
        QVERIFY(garbage);
        QCOMPARE(expressible(garbage->Questions, true).size(), 1);
    }

    void importedThenExported_comesBackTheSame_data()
    {
        QTest::addColumn<FormatPointer>("from");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("questions");
        QTest::newRow("gift") << Gift << u"bank.gift"_s << 6;
        QTest::newRow("moodle-xml") << MoodleXml << u"bank.xml"_s << 3;
        QTest::newRow("aiken") << Aiken << u"bank-aiken.txt"_s << 3;
    }

    void importedThenExported_comesBackTheSame()
    {
        QFETCH(FormatPointer, from);
        QFETCH(QString, file);
        QFETCH(int, questions);
        const Imported first = importAll(*from, readAll(dataFile(file)));
        QCOMPARE(first.records.size(), questions);
        for (FormatPointer to : quiztool::formats()) {
            const Exported out = exportRecords(*to, first.records, first.category);
            const Imported again = importAll(*to, out.bytes);
            QStringList expected = describe(first.records);
            // Aiken takes one right answer and one line of text.
            if (to == Aiken)
                expected = expressible(first.records, true).replaceInStrings(u"\n"_s, u" "_s);
            QCOMPARE(describe(again.records), expected);
            QCOMPARE(again.category, to == Aiken ? QString() : first.category);
        }
    }

    void sampleBanks_giveTheirQuestions()
    {
        const Imported gift = importAll(*Gift, readAll(dataFile(u"bank.gift"_s)));
        QCOMPARE(gift.category, u"Природоведение"_s);
        QCOMPARE(describe(gift.records),
            (QStringList{u"Какой город — столица России?{+Москва|-Санкт-Петербург|-Казань}"_s,
                u"Какие из них — планеты Солнечной системы?{+Марс|+Венера|-Луна}"_s,
                u"Вода кипит при 100 °C на уровне моря.{+Верно|-Неверно}"_s, u"Сколько будет 2 + 2?{+4|-3|-5}"_s,
                u"Знаки ~ = # { } : в тексте,\nи вторая строка.{+да ~ это так|-нет}"_s,
                u"Москва — _____ России.{+столица|-деревня}"_s}));
        QCOMPARE(problems(gift.diagnostics), (QStringList{"SkippedType@29", "SkippedType@31"}));

        const Imported xml = importAll(*MoodleXml, readAll(dataFile(u"bank.xml"_s)));
        QCOMPARE(xml.category, u"Природоведение"_s);
        QCOMPARE(describe(xml.records), (QStringList{u"Какой город\u00A0— столица России?{+Москва|-Казань}"_s,
                                            u"Какие из них «планеты»?{+Марс|+Венера|-Луна}"_s,
                                            u"Вода кипит при 100 °C на уровне моря.{+Верно|-Неверно}"_s}));
        QCOMPARE(problems(xml.diagnostics), (QStringList{"ImageDropped@45", "SkippedType@82"}));

        const Imported aiken = importAll(*Aiken, readAll(dataFile(u"bank-aiken.txt"_s)));
        QCOMPARE(describe(aiken.records),
            (QStringList{u"Какой город — столица России?{+Москва|-Санкт-Петербург|-Казань}"_s,
                u"Сколько планет в Солнечной системе?{-семь|+восемь|-девять}"_s,
                u"Что тяжелее: килограмм железа\nили килограмм ваты?{-железо|-вата|+одинаково}"_s}));
        QVERIFY(aiken.diagnostics.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestExport)
#include "tst_export.moc"
