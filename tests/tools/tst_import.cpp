// The importers, rule by rule: small GIFT, Moodle XML and Aiken inputs with the questions
// they give and what is reported about them, line by line.

#include "ToolsTestSupport.h"

#include "Aiken.h"
#include "Gift.h"
#include "MoodleXml.h"

#include <QTest>

using namespace toolstest;
using namespace Qt::StringLiterals;
using quiztool::Format;
using FormatPointer = const quiztool::Format *;

namespace {

QString repeated(const QString &piece, int times)
{
    QString s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

// Twelve answers, the last one right.
QString twelveGiftAnswers()
{
    QString s;
    for (int i = 1; i <= 11; ++i)
        s += QStringLiteral(" ~a%1").arg(i);
    return s + QStringLiteral(" =a12");
}

QByteArray xml(const QString &questions)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n") + questions +
            QStringLiteral("</quiz>\n"))
        .toUtf8();
}

QString xmlAnswer(const QString &fraction, const QString &text, const QString &format = QString())
{
    const QString f = format.isEmpty() ? QString() : QStringLiteral(" format=\"%1\"").arg(format);
    return QStringLiteral("<answer fraction=\"%1\"%2><text>%3</text><feedback><text>отзыв</text></feedback></answer>")
        .arg(fraction, f, text);
}

QString xmlQuestion(const QString &type, const QString &name, const QString &text, const QString &rest,
    const QString &format = QStringLiteral("html"))
{
    return QStringLiteral("<question type=\"%1\"><name><text>%2</text></name>"
                          "<questiontext format=\"%3\"><text>%4</text></questiontext>%5</question>\n")
        .arg(type, name, format, text, rest);
}

} // namespace

Q_DECLARE_METATYPE(FormatPointer)

class TestImport : public QObject
{
    Q_OBJECT

    void addColumns()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QStringList>("reported");
    }

    void compareImport(const Format &format)
    {
        QFETCH(QByteArray, input);
        QFETCH(QStringList, questions);
        QFETCH(QStringList, reported);
        const Imported got = importAll(format, input);
        QCOMPARE(describe(got.records), questions);
        QCOMPARE(problems(got.diagnostics), reported);
    }

private slots:
    void gift_data()
    {
        addColumns();
        const QStringList none;
        const QStringList ab{u"Q{+a|-b}"_s};
        QTest::newRow("one right answer") << u"Столица России?{=Москва ~Казань ~Самара}"_s.toUtf8()
                                          << QStringList{u"Столица России?{+Москва|-Казань|-Самара}"_s} << none;
        QTest::newRow("weights: several right")
            << u"Простые?{~%50%2 ~%50%3 ~%-100%4}"_s.toUtf8() << QStringList{u"Простые?{+2|+3|-4}"_s} << none;
        QTest::newRow("weight on a lone answer") << "Q{~%100%a}"_ba << QStringList{u"Q{+a}"_s} << none;
        QTest::newRow("comments") << "// about\nQ{=a ~b}\n  // after\n"_ba << ab << none;
        QTest::newRow("comment inside the answers") << "Q{\n=a\n// not an answer\n~b\n}"_ba << ab << none;
        QTest::newRow("name") << u"::Имя вопроса::Q{=a ~b}"_s.toUtf8() << ab << none;
        QTest::newRow("escaped specials")
            << "2\\=2\\: \\{x\\} \\~ \\#?{=a\\=b\\~c ~d\\}}"_ba << QStringList{u"2=2: {x} ~ #?{+a=b~c|-d}}"_s} << none;
        QTest::newRow("escaped line break and backslash")
            << "one\\ntwo C:\\\\dir{=a ~b}"_ba << QStringList{u"one\ntwo C:\\dir{+a|-b}"_s} << none;
        QTest::newRow("a backslash before anything else stays")
            << "a\\b{=a ~b}"_ba << QStringList{u"a\\b{+a|-b}"_s} << none;
        QTest::newRow("feedback dropped") << "Q{=a#Верно! ~b#Нет.}"_ba << ab << none;
        QTest::newRow("general feedback dropped") << "Q{=a ~b ####Общий отзыв}"_ba << ab << none;
        QTest::newRow("html made plain")
            << u"[html]<p>Сколько &laquo;2&raquo;&nbsp;&amp; <b>3</b>?</p>{=<i>два</i> ~[plain]<b>}"_s.toUtf8()
            << QStringList{u"Сколько «2»\u00A0& 3?{+два|-<b>}"_s} << none;
        QTest::newRow("markdown, moodle and plain prefixes taken off")
            << "[markdown]**Q**{=a ~b}\n\n[moodle]R{=a ~b}\n\n[plain]<b>S</b>{=a ~b}"_ba
            << QStringList{u"**Q**{+a|-b}"_s, u"R{+a|-b}"_s, u"<b>S</b>{+a|-b}"_s} << none;
        QTest::newRow("several lines") << "First line\nsecond {\n   =a\n   ~b\n}"_ba
                                       << QStringList{u"First line\nsecond{+a|-b}"_s} << none;
        QTest::newRow("answers inside the sentence")
            << u"Москва — {=столица ~деревня} России."_s.toUtf8()
            << QStringList{u"Москва — _____ России.{+столица|-деревня}"_s} << none;
        QTest::newRow("true") << u"Земля круглая.{T}"_s.toUtf8() << QStringList{u"Земля круглая.{+Верно|-Неверно}"_s}
                              << none;
        QTest::newRow("FALSE with feedback") << "Q{FALSE#no#yes}"_ba << QStringList{u"Q{-Верно|+Неверно}"_s} << none;
        QTest::newRow("category names the test")
            << "$CATEGORY: $course$/top/Физика//Химия\n\nQ{=a ~b}"_ba << ab << none;
        QTest::newRow("blank lines part questions; CR LF and a byte-order mark")
            << "\xEF\xBB\xBFQ{=a ~b}\r\n\r\n\r\nR{=c ~d}\r\n"_ba << QStringList{u"Q{+a|-b}"_s, u"R{+c|-d}"_s} << none;
        QTest::newRow("other types skipped, each with its line")
            << "Essay{}\n\nNumber{#3:1}\n\nShort{=a =b}\n\nMatch{=a -> 1 =b -> 2}\n\nJust a text.\n\nQ{=a ~b}"_ba << ab
            << QStringList{"SkippedType@1", "SkippedType@3", "SkippedType@5", "SkippedType@7", "SkippedType@9"};
        QTest::newRow("twelve answers skipped")
            << ("Many{" + twelveGiftAnswers() + "}\n\nQ{=a ~b}").toUtf8() << ab << QStringList{"TooManyAnswers@1"};
        QTest::newRow("eleven answers kept") << "Q{=1 ~2 ~3 ~4 ~5 ~6 ~7 ~8 ~9 ~10 ~11}"_ba
                                             << QStringList{u"Q{+1|-2|-3|-4|-5|-6|-7|-8|-9|-10|-11}"_s} << none;
        QTest::newRow("long text cut") << (repeated(QStringLiteral("x"), 300) + QStringLiteral("{=a ~b}")).toUtf8()
                                       << QStringList{repeated(QStringLiteral("x"), 255) + QStringLiteral("{+a|-b}")}
                                       << QStringList{"TextStored@1"};
        QTest::newRow("a cut that ends in a blank loses it")
            << (repeated(QStringLiteral("x"), 254) + QStringLiteral(" yz{=a ~b}")).toUtf8()
            << QStringList{repeated(QStringLiteral("x"), 254) + QStringLiteral("{+a|-b}")}
            << QStringList{"TextStored@1"};
        QTest::newRow("characters Windows-1251 lacks")
            << u"日本?{=a ~Äpfel}"_s.toUtf8() << QStringList{u"???{+a|-?pfel}"_s}
            << QStringList{"TextStored@1", "TextStored@1"};
        QTest::newRow("no right answer: imported, reported")
            << "Q{~a ~b}"_ba << QStringList{u"Q{-a|-b}"_s} << QStringList{"NoRightAnswer@1"};
        QTest::newRow("partial credit beside =")
            << "Q{=a ~%50%b ~c}"_ba << QStringList{u"Q{+a|-b|-c}"_s} << QStringList{"MeaningChanged@1"};
        QTest::newRow("two = beside ~") << "Q{=a =b ~c}"_ba << QStringList{u"Q{+a|+b|-c}"_s}
                                        << QStringList{"MeaningChanged@1"};
        QTest::newRow("a weight that is no number is text")
            << "Q{=a ~%x%b}"_ba << QStringList{u"Q{+a|-%x%b}"_s} << none;
        QTest::newRow("no weight after =") << "Q{=%50%a ~b}"_ba << QStringList{u"Q{+%50%a|-b}"_s} << none;
        QTest::newRow("empty answer dropped") << "Q{=a ~ ~b}"_ba << ab << QStringList{"EmptyAnswerDropped@1"};
        QTest::newRow("control characters are blanks, ends trimmed")
            << "Q\x01\x11 {=a\x7f\x02 ~\x11 ~[plain]b\tc}"_ba << QStringList{u"Q{+a\x7f|-b\tc}"_s}
            << QStringList{"CharacterReplaced@1", "EmptyAnswerDropped@1"};
        QTest::newRow("a NUL byte is reported")
            << QByteArray("Q\0R{=a ~b}", 10) << QStringList{u"Q R{+a|-b}"_s} << QStringList{"CharacterReplaced@1"};
        QTest::newRow("no closing brace")
            << "Q{=a ~b\n\nR{=a ~b}"_ba << QStringList{u"R{+a|-b}"_s} << QStringList{"Malformed@1"};
        // Without blank lines, an unclosed { loses its own question only: the next one that
        // opens answers is read again, with the lines before it that are no answers.
        QTest::newRow("no closing brace, no blank lines")
            << "Q{\n=a\n~b\nR{=c ~d}\nS{=e ~f}"_ba << QStringList{u"R{+c|-d}"_s, u"S{+e|-f}"_s}
            << QStringList{"Malformed@1", "QuestionsRunTogether@4", "QuestionsRunTogether@5"};
        QTest::newRow("no closing brace, the next question's text before its answers")
            << "// bank\nQ{=a ~b\nWhat is R?\nsecond line\n{=c ~d}"_ba
            << QStringList{u"What is R?\nsecond line{+c|-d}"_s} << QStringList{"Malformed@2", "QuestionsRunTogether@3"};
        QTest::newRow("a second { on the line of the first")
            << "Q{=a ~b R{=c ~d}\n\nS{=e ~f}"_ba << QStringList{u"S{+e|-f}"_s} << QStringList{"Malformed@1"};
        QTest::newRow("no text: skipped")
            << "{=a ~b}\n\n::N:: {T}\n\nQ{=a ~b}"_ba << ab << QStringList{"NoText@1", "NoText@3"};
        QTest::newRow("only a picture: skipped")
            << "[html]<p><img src=\"x.png\"></p>{=a ~b}\n\nQ{=a ~b}"_ba << ab << QStringList{"NoText@1"};
        QTest::newRow("superscripts and subscripts stay visible")
            << u"[html](a + b)<sup>2</sup> = ?{=a<sup>2</sup> + 2ab + b<sup>2</sup> ~a<sup>2</sup> + b<sup>2</sup>}"_s
                   .toUtf8()
            << QStringList{u"(a + b)^2 = ?{+a^2 + 2ab + b^2|-a^2 + b^2}"_s} << QStringList{"IndicesWritten@1"};
        QTest::newRow("superscript characters as typed")
            << u"(a + b)² = ?{=a² + 2ab + b² ~a² + b² ~H₂O, xⁿ⁺¹, 10⁻³, x₁₂}"_s.toUtf8()
            << QStringList{u"(a + b)^2 = ?{+a^2 + 2ab + b^2|-a^2 + b^2|-H_2O, x^(n+1), 10^(-3), x_12}"_s}
            << QStringList{"IndicesWritten@1"};
        QTest::newRow("HTML without a format marker is HTML, its line breaks kept")
            << "<p>How many <b>apples</b>&nbsp;&amp;\npears?</p>{=<i>two</i> ~H<sub>2</sub>O}"_ba
            << QStringList{u"How many apples\u00A0&\npears?{+two|-H_2O}"_s} << QStringList{"IndicesWritten@1"};
        QTest::newRow("a < that opens no tag stays without a format marker")
            << "Is 2<3 and a<b?{=yes ~no}"_ba << QStringList{u"Is 2<3 and a<b?{+yes|-no}"_s} << none;
        QTest::newRow("no closing ::") << "::name Q{=a ~b}"_ba << none << QStringList{"Malformed@1"};
        QTest::newRow("two answer blocks") << "Q{=a ~b} and {=c ~d}"_ba << none << QStringList{"Malformed@1"};
        QTest::newRow("image dropped") << "[html]<img src=\"x.png\">Q{=a ~b}"_ba << ab << QStringList{"ImageDropped@1"};
        QTest::newRow("Windows-1251 instead of UTF-8")
            << "Q{=a ~b}\n\n\xC2\xEE\xEF\xF0\xEE\xF1{=\xE4\xE0 ~\xED\xE5\xF2}"_ba
            << QStringList{u"Q{+a|-b}"_s, u"Вопрос{+да|-нет}"_s} << QStringList{"ReadAsCp1251@3"};
        QTest::newRow("nothing but comments and blank lines") << "// a\n\n\n// b\n"_ba << none << none;
        // A question longer than any bank's is passed over, its lines never decoded whole.
        QTest::newRow("a question longer than 16 MiB")
            << "Q{=a ~b}\n\n"_ba + QByteArray(16 << 20, 'x') + "{=a ~b}\nmore\n\nR{=c ~d}"_ba
            << QStringList{u"Q{+a|-b}"_s, u"R{+c|-d}"_s} << QStringList{"Malformed@3"};
        QTest::newRow("a question of many lines, longer than 16 MiB")
            << QByteArray("x\n").repeated(9 << 20) + "{=a ~b}\n\nR{=c ~d}"_ba << QStringList{u"R{+c|-d}"_s}
            << QStringList{"Malformed@1"};
        QTest::newRow("binary") << QByteArray("\x00\x01{\xFF\xFE}\x00", 7) << none
                                << QStringList{"ReadAsCp1251@1", "SkippedType@1"};
        // The category line is a line of its own, and questions without blank lines between them
        // are questions each, as a teacher wrote them.
        QTest::newRow("a category without a blank line after it")
            << "$CATEGORY: $course$/top/Физика\r\nQ{=a ~b}\r\n\r\nR{=c ~d}"_ba
            << QStringList{u"Q{+a|-b}"_s, u"R{+c|-d}"_s} << QStringList{"QuestionsRunTogether@2"};
        QTest::newRow("questions without blank lines between them")
            << "$CATEGORY: Физика\n// first\nQ{\n=a\n~b\n}\nR {=c ~d}\n// third\nS\nsecond line{=e ~f}"_ba
            << QStringList{u"Q{+a|-b}"_s, u"R{+c|-d}"_s, u"S\nsecond line{+e|-f}"_s}
            << QStringList{"QuestionsRunTogether@3", "QuestionsRunTogether@7", "QuestionsRunTogether@9"};
        QTest::newRow("a category line between questions")
            << "Q{=a ~b}\n$CATEGORY: X\nR{=c ~d}\n\n$CATEGORY: Y\n$CATEGORY: Z"_ba
            << QStringList{u"Q{+a|-b}"_s, u"R{+c|-d}"_s}
            << QStringList{"QuestionsRunTogether@2", "QuestionsRunTogether@3", "QuestionsRunTogether@6"};
        QTest::newRow("a sentence that goes on after its answers stays one question")
            << u"Москва — {=столица ~деревня}\nРоссии."_s.toUtf8()
            << QStringList{u"Москва — _____\nРоссии.{+столица|-деревня}"_s} << none;
        QTest::newRow("an escaped brace opens no answers")
            << "Q{=a ~b}\nR \\{x\\}"_ba << QStringList{u"Q_____\nR {x}{+a|-b}"_s} << none;
        // The encoding is the file's: valid Cyrillic stays Cyrillic beside a stray byte.
        QTest::newRow("UTF-8 but for a byte")
            << u"Вопрос?{=да ~нет}\n\nСтолица?{=Москва ~"_s.toUtf8() + "\xE0"_ba + u"Казань}"_s.toUtf8()
            << QStringList{u"Вопрос?{+да|-нет}"_s, u"Столица?{+Москва|-?Казань}"_s} << QStringList{"NotUtf8@3"};
        QTest::newRow("Windows-1251 with a line that looks like UTF-8")
            << "\xC2\xEE\xEF\xF0\xEE\xF1{=\xE4\xE0 ~\xED\xE5\xF2}\n\n\xC6\xAB{=a ~b}"_ba
            << QStringList{u"Вопрос{+да|-нет}"_s, u"Ж«{+a|-b}"_s} << QStringList{"ReadAsCp1251@1", "NotUtf8@3"};
    }

    void gift() { compareImport(quiztool::GiftFormat); }

    // A bank typed by hand: its category line and its questions without blank lines between
    // them, in CR LF. Every question is taken, each after the first of a block with a notice.
    void gift_bankWithoutBlankLines_losesNoQuestion()
    {
        const Imported got = importAll(quiztool::GiftFormat, readAll(dataFile(u"bank-run-together.gift"_s)));
        QCOMPARE(got.records.size(), 12);
        QCOMPARE(got.category, u"Общие знания"_s);
        QCOMPARE(describe(got.records).first(), u"Столица России?{+Москва|-Казань|-Самара}"_s);
        QCOMPARE(describe(got.records)[4], u"Сколько дней в високосном году?{+366|-365|-364}"_s);
        QCOMPARE(describe(got.records).last(), u"Вода кипит при 50 °C.{-Верно|+Неверно}"_s);
        QCOMPARE(problems(got.diagnostics),
            (QStringList{"QuestionsRunTogether@3", "QuestionsRunTogether@4", "QuestionsRunTogether@5",
                "QuestionsRunTogether@6", "QuestionsRunTogether@7", "QuestionsRunTogether@12",
                "QuestionsRunTogether@13", "QuestionsRunTogether@14", "QuestionsRunTogether@15",
                "QuestionsRunTogether@16", "QuestionsRunTogether@19"}));
    }

    void giftCategory()
    {
        QCOMPARE(importAll(quiztool::GiftFormat, "$CATEGORY: $course$/top/Физика//Химия\n\nQ{=a ~b}"_ba).category,
            u"Физика/Химия"_s);
        // The first category names the test.
        QCOMPARE(importAll(quiztool::GiftFormat, "$CATEGORY: A\n\nQ{=a ~b}\n\n$CATEGORY: B"_ba).category, u"A"_s);
        QCOMPARE(importAll(quiztool::GiftFormat, "$CATEGORY: $course$/top\n\nQ{=a ~b}"_ba).category, QString());
        // A slash at the end of a name cannot be told from the path's own: names have none there.
        QCOMPARE(importAll(quiztool::GiftFormat, "$CATEGORY: ///Физика//\n\nQ{=a ~b}"_ba).category, u"Физика"_s);
        QCOMPARE(quiztool::categoryPath(u"/Физика/Химия/"_s), u"$course$/top/Физика//Химия"_s);
    }

    void moodleXml_data()
    {
        addColumns();
        const QStringList none;
        const QString four = xmlAnswer("100", "4") + xmlAnswer("0", "5");
        QTest::newRow("single answer, html with entities")
            << xml(xmlQuestion("multichoice", "N", "<![CDATA[<p dir=\"ltr\">Сколько&nbsp;&laquo;2+2&raquo;?</p>]]>",
                   "<single>true</single>" + four))
            << QStringList{u"Сколько\u00A0«2+2»?{+4|-5}"_s} << none;
        QTest::newRow("html escaped in the XML")
            << xml(xmlQuestion("multichoice", "N", "&lt;p&gt;a &amp;lt; b&lt;/p&gt;", four))
            << QStringList{u"a < b{+4|-5}"_s} << none;
        QTest::newRow("plain text keeps what looks like markup")
            << xml(xmlQuestion("multichoice", "N", "a &lt;b&gt; &amp;amp;", four, "plain_text"))
            << QStringList{u"a <b> &amp;{+4|-5}"_s} << none;
        QTest::newRow("several right: positive shares")
            << xml(xmlQuestion("multichoice", "N", "Простые?",
                   "<single>false</single>" + xmlAnswer("50", "2") + xmlAnswer("50", "3") + xmlAnswer("-100", "4")))
            << QStringList{u"Простые?{+2|+3|-4}"_s} << none;
        QTest::newRow("all or nothing") << xml(xmlQuestion("multichoiceset", "N", "Q",
                                               xmlAnswer("100", "a") + xmlAnswer("0", "b") + xmlAnswer("100", "c")))
                                        << QStringList{u"Q{+a|-b|+c}"_s} << none;
        QTest::newRow("without <single> one answer is right")
            << xml(xmlQuestion("multichoice", "N", "Q", xmlAnswer("100", "a") + xmlAnswer("50", "b")))
            << QStringList{u"Q{+a|-b}"_s} << QStringList{"MeaningChanged@3"};
        QTest::newRow("true") << xml(xmlQuestion("truefalse", "N", "Земля круглая.",
                                     xmlAnswer("100", "true") + xmlAnswer("0", "false")))
                              << QStringList{u"Земля круглая.{+Верно|-Неверно}"_s} << none;
        QTest::newRow("false") << xml(xmlQuestion(
                                      "truefalse", "N", "Q", xmlAnswer("0", "true") + xmlAnswer("100", "false")))
                               << QStringList{u"Q{-Верно|+Неверно}"_s} << none;
        QTest::newRow("other types skipped by name")
            << xml(xmlQuestion("shortanswer", "Короткий", "Q", xmlAnswer("100", "a")) +
                   xmlQuestion("essay", "Эссе", "Q", QString()) + xmlQuestion("multichoice", "N", "Q", four))
            << QStringList{u"Q{+4|-5}"_s} << QStringList{"SkippedType@3", "SkippedType@4"};
        QTest::newRow("image in the html dropped")
            << xml(xmlQuestion("multichoice", "N", "<![CDATA[<p>Q<img src=\"@@PLUGINFILE@@/a.png\"></p>]]>", four))
            << QStringList{u"Q{+4|-5}"_s} << QStringList{"ImageDropped@3"};
        QTest::newRow("embedded file dropped")
            << xml("<question type=\"multichoice\"><questiontext format=\"plain_text\"><text>Q</text>"
                   "<file name=\"a.png\" encoding=\"base64\">iVBORw0K</file></questiontext>" +
                   four + "</question>\n")
            << QStringList{u"Q{+4|-5}"_s} << QStringList{"ImageDropped@3"};
        // Where the platform's files up to its 1.9 series keep a picture, and its reader still finds it.
        QTest::newRow("old <image> field reported")
            << xml(xmlQuestion("multichoice", "N", "Q", "<image>pic/a.png</image>" + four))
            << QStringList{u"Q{+4|-5}"_s} << QStringList{"ImageDropped@3"};
        QTest::newRow("old <image_base64> field reported")
            << xml(xmlQuestion("multichoice", "N", "Q", "<image_base64>iVBORw0KGgo=</image_base64>" + four))
            << QStringList{u"Q{+4|-5}"_s} << QStringList{"ImageDropped@3"};
        // How the 1.9 series wrote every picture: both fields, one after the other. The
        // question's answers and every question after it are read all the same.
        QTest::newRow("old <image> and <image_base64> together")
            << xml(xmlQuestion("multichoice", "N", "Q",
                       "<image>pic/a.png</image>\n<image_base64>iVBORw0KGgo=</image_base64>" + four) +
                   xmlQuestion("multichoice", "N", "R",
                       "<image_base64>iVBORw0KGgo=</image_base64><image>b.png</image>" + four) +
                   xmlQuestion("multichoice", "N", "S", four))
            << QStringList{u"Q{+4|-5}"_s, u"R{+4|-5}"_s, u"S{+4|-5}"_s}
            << QStringList{"ImageDropped@3", "ImageDropped@5"};
        QTest::newRow("old <image> and <image_base64> with nothing in the first")
            << xml(xmlQuestion("multichoice", "N", "Q", "<image/><image_base64>iVBORw0KGgo=</image_base64>" + four) +
                   xmlQuestion("multichoice", "N", "R", four))
            << QStringList{u"Q{+4|-5}"_s, u"R{+4|-5}"_s} << QStringList{"ImageDropped@3"};
        QTest::newRow("embedded files in the question and an answer")
            << xml("<question type=\"multichoice\"><questiontext format=\"html\"><text>Q</text>"
                   "<file name=\"a.png\">iVBO</file><file name=\"b.png\">iVBO</file></questiontext>"
                   "<answer fraction=\"100\"><text>4</text><file name=\"c.png\">iVBO</file></answer>" +
                   xmlAnswer("0", "5") + "</question>\n" + xmlQuestion("multichoice", "N", "R", four))
            << QStringList{u"Q{+4|-5}"_s, u"R{+4|-5}"_s} << QStringList{"ImageDropped@3"};
        QTest::newRow("a question that is only a picture, one without text")
            << xml(xmlQuestion(
                       "multichoice", "Картинка", "<![CDATA[<p><img src=\"@@PLUGINFILE@@/a.png\"></p>]]>", four) +
                   xmlQuestion("multichoice", "N", "Q", "<image>a.png</image>" + four)
                       .replace("<text>Q</text>", "<text/>") +
                   xmlQuestion("multichoice", "N", "R", four))
            << QStringList{u"R{+4|-5}"_s} << QStringList{"NoText@3", "NoText@4"};
        QTest::newRow("superscripts kept visible")
            << xml(xmlQuestion("multichoice", "N", "<![CDATA[(a + b)<sup>2</sup> = ?]]>",
                   xmlAnswer("100", "<![CDATA[a<sup>2</sup> + 2ab + b<sup>2</sup>]]>", "html") +
                       xmlAnswer("0", "<![CDATA[a<sup>2</sup> + b<sup>2</sup>]]>", "html")))
            << QStringList{u"(a + b)^2 = ?{+a^2 + 2ab + b^2|-a^2 + b^2}"_s} << QStringList{"IndicesWritten@3"};
        QTest::newRow("moodle_auto_format is HTML with its line breaks")
            << xml(xmlQuestion("multichoice", "N", "Сколько &lt;b&gt;2&lt;/b&gt;&amp;nbsp;+\n2?",
                   xmlAnswer("100", "&lt;i&gt;4&lt;/i&gt;", "moodle_auto_format") + xmlAnswer("0", "5"),
                   "moodle_auto_format"))
            << QStringList{u"Сколько 2\u00A0+\n2?{+4|-5}"_s} << none;
        QTest::newRow("empty <image> field is no picture")
            << xml(xmlQuestion("multichoice", "N", "Q", "<image></image>" + four)) << QStringList{u"Q{+4|-5}"_s}
            << none;
        QTest::newRow("nesting beyond the bound")
            << xml(xmlQuestion("multichoice", "N", "Q", four) +
                   xmlQuestion("multichoice", "N",
                       QString(u"<b>"_s).repeated(198) + "x" + QString(u"</b>"_s).repeated(198), four))
            << QStringList{u"Q{+4|-5}"_s} << QStringList{"Malformed@4"};
        QTest::newRow("nesting at the bound")
            << xml(xmlQuestion(
                   "multichoice", "N", QString(u"<b>"_s).repeated(197) + "x" + QString(u"</b>"_s).repeated(197), four))
            << QStringList{u"x{+4|-5}"_s} << none;
        QTest::newRow("empty answer dropped") << xml(xmlQuestion("multichoice", "N", "Q",
                                                     xmlAnswer("100", "a") + xmlAnswer("0", " ") + xmlAnswer("0", "b")))
                                              << QStringList{u"Q{+a|-b}"_s} << QStringList{"EmptyAnswerDropped@3"};
        QString twelve;
        for (int i = 1; i <= 12; ++i)
            twelve += xmlAnswer(i == 12 ? "100" : "0", QString::number(i));
        QTest::newRow("twelve answers skipped")
            << xml(xmlQuestion("multichoice", "N", "Q", twelve)) << none << QStringList{"TooManyAnswers@3"};
        QTest::newRow("multiple choice without answers")
            << xml(xmlQuestion("multichoice", "N", "Q", QString())) << none << QStringList{"NoAnswers@3"};
        QTest::newRow("unknown elements skipped")
            << xml(xmlQuestion("multichoice", "N", "Q", "<penalty>0.3</penalty><hint><text>h</text></hint>" + four))
            << QStringList{u"Q{+4|-5}"_s} << none;
        QTest::newRow("cut inside the first question")
            << xml(xmlQuestion("multichoice", "N", "Q", four)).left(60) << none << QStringList{"Malformed@3"};
        QTest::newRow("cut after a whole question")
            << xml(xmlQuestion("multichoice", "N", "Q", four) + xmlQuestion("multichoice", "N", "R", four)).chopped(20)
            << QStringList{u"Q{+4|-5}"_s} << QStringList{"Malformed@4"};
        QTest::newRow("a DTD is refused")
            << "<?xml version=\"1.0\"?><!DOCTYPE quiz [<!ENTITY a \"aaaa\">]><quiz></quiz>"_ba << none
            << QStringList{"Malformed@1"};
        QTest::newRow("not a quiz") << "<?xml version=\"1.0\"?>\n<html><body/></html>"_ba << none
                                    << QStringList{"Malformed@2"};
        QTest::newRow("not XML") << "Q{=a ~b}"_ba << none << QStringList{"Malformed@1"};
        QTest::newRow("empty") << QByteArray() << none << QStringList{"Malformed@1"};
        // The reader would hold such a text whole, twice its size again: the file is refused first.
        QTest::newRow("a text longer than 16 MiB")
            << xml(xmlQuestion("multichoice", "N", "Q", four) + "\n" +
                   xmlQuestion("multichoice", "N", QString(16 << 20, u'x'), four))
            << none << QStringList{"Malformed@5"};
        QTest::newRow("a CDATA section longer than 16 MiB")
            << xml(xmlQuestion(
                   "multichoice", "N", "<![CDATA[" + QString(u"<b>x</b>"_s).repeated(2 << 20) + "]]>", four))
            << none << QStringList{"Malformed@3"};
    }

    void moodleXml() { compareImport(quiztool::MoodleXmlFormat); }

    // A bank as the platform's 1.9 series wrote it: every picture in both <image> and
    // <image_base64>. No question after a picture is lost, and each that cannot be taken is named.
    void moodleXml19_bankWithPictures_losesNoQuestion()
    {
        const Imported got = importAll(quiztool::MoodleXmlFormat, readAll(dataFile(u"bank-1.9.xml"_s)));
        QCOMPARE(got.category, u"Оптика"_s);
        QCOMPARE(describe(got.records),
            (QStringList{u"Какая линза показана на рисунке?{+Собирающая|-Рассеивающая}"_s,
                u"Показатель преломления воды n_в равен{+1,33|-1,5|-2,4}"_s,
                u"Свет в вакууме распространяется\nсо скоростью около 300 000 км/с.{+Верно|-Неверно}"_s,
                u"Оптическая сила линзы с фокусным расстоянием 0,5 м равна{+2 дптр|-0,5 дптр}"_s}));
        QCOMPARE(problems(got.diagnostics),
            (QStringList{"ImageDropped@11", "IndicesWritten@36", "NoText@49", "ImageDropped@62", "SkippedType@75"}));
    }

    void moodleXmlCategory()
    {
        const Imported got = importAll(quiztool::MoodleXmlFormat,
            xml("<question "
                "type=\"category\"><category><text>$course$/top/Физика/Механика</text></category></question>\n" +
                xmlQuestion("multichoice", "N", "Q", xmlAnswer("100", "a") + xmlAnswer("0", "b"))));
        QCOMPARE(got.category, u"Механика"_s);
        QCOMPARE(got.records.size(), 1);
    }

    void aiken_data()
    {
        addColumns();
        const QStringList none;
        QTest::newRow("dot and bracket") << u"Столица?\nA. Москва\nB) Казань\nANSWER: A\n"_s.toUtf8()
                                         << QStringList{u"Столица?{+Москва|-Казань}"_s} << none;
        QTest::newRow("no blank line between questions") << "Q\nA. a\nB. b\nANSWER: B\nR\nA. c\nB. d\nANSWER: A"_ba
                                                         << QStringList{u"Q{-a|+b}"_s, u"R{+c|-d}"_s} << none;
        QTest::newRow("question over two lines")
            << "First\nsecond\nA. a\nB. b\nANSWER: A\n"_ba << QStringList{u"First\nsecond{+a|-b}"_s} << none;
        QTest::newRow("small letter in the answer line")
            << "Q\nA. a\nB. b\nanswer: b\n"_ba << QStringList{u"Q{-a|+b}"_s} << none;
        QTest::newRow("answer letter of no option") << "Q\nA. a\nB. b\nANSWER: C\n\nR\nA. c\nB. d\nANSWER: A\n"_ba
                                                    << QStringList{u"R{+c|-d}"_s} << QStringList{"Malformed@1"};
        QTest::newRow("no answer line") << "Q\nA. a\nB. b\n\nR\nA. c\nB. d\nANSWER: A\n"_ba
                                        << QStringList{u"R{+c|-d}"_s} << QStringList{"Malformed@1"};
        // As the platform reads Aiken today: two answers at least, a blank after the letter or not.
        QTest::newRow("a single answer is refused") << "Q\nA. a\nANSWER: A\n\nR\nA. c\nB. d\nANSWER: B\n"_ba
                                                    << QStringList{u"R{-c|+d}"_s} << QStringList{"Malformed@1"};
        QTest::newRow("no blank after the letter")
            << "Q\nA)a\nB.b\nC) c\nANSWER: B\n"_ba << QStringList{u"Q{-a|+b|-c}"_s} << none;
        QTest::newRow("a NUL byte is reported") << QByteArray("Q\0\nA. a\nB. b\nANSWER: A\n", 23)
                                                << QStringList{u"Q{+a|-b}"_s} << QStringList{"CharacterReplaced@1"};
        QTest::newRow("a line longer than 1 MiB")
            << "Q\nA. a\nB. b\nANSWER: A\n\n"_ba + QByteArray((1 << 20) + 1, 'x') +
                   "\nA. a\nB. b\nANSWER: A\n\nR\nA. c\nB. d\nANSWER: B\n"_ba
            << QStringList{u"Q{+a|-b}"_s, u"R{-c|+d}"_s} << QStringList{"Malformed@6"};
        QTest::newRow("UTF-8 but for a byte") << u"Вопрос?\nA. да\nB. нет"_s.toUtf8() + "\xFF\nANSWER: A\n"_ba
                                              << QStringList{u"Вопрос?{+да|-нет?}"_s} << QStringList{"NotUtf8@3"};
        QTest::newRow("no answer line at the end") << "Q\nA. a\nB. b\n"_ba << none << QStringList{"Malformed@1"};
        QTest::newRow("text among the options") << "Q\nA. a\nmore\nB. b\nANSWER: A\nR\nA. c\nB. d\nANSWER: A\n"_ba
                                                << QStringList{u"R{+c|-d}"_s} << QStringList{"Malformed@1"};
        QTest::newRow("a question line that looks like an option")
            << "A) is first\nA. a\nB. b\nANSWER: B\n"_ba << QStringList{u"A) is first{-a|+b}"_s} << none;
        QString twelve = QStringLiteral("Q\n");
        for (int i = 0; i < 12; ++i)
            twelve += QStringLiteral("%1. x\n").arg(QChar(u'A' + i));
        QTest::newRow("twelve options skipped")
            << (twelve + "ANSWER: L\n").toUtf8() << none << QStringList{"TooManyAnswers@1"};
        QTest::newRow("Windows-1251") << "\xC2\xEE\xEF\xF0\xEE\xF1\nA. \xE4\xE0\nB. \xED\xE5\xF2\nANSWER: A\n"_ba
                                      << QStringList{u"Вопрос{+да|-нет}"_s} << QStringList{"ReadAsCp1251@1"};
        QTest::newRow("a text of control characters only")
            << "\x01\nA. a\nB. b\nANSWER: A\n\nR\nA. c\nB. d\nANSWER: B\n"_ba << QStringList{u"R{-c|+d}"_s}
            << QStringList{"CharacterReplaced@1", "NoText@1"};
    }

    void aiken() { compareImport(quiztool::AikenFormat); }

    void limit_stopsKeepingQuestions()
    {
        // Two questions more than the sink takes: the first of them is reported, neither kept.
        Diagnostics diagnostics;
        quiztool::ImportSink sink(diagnostics, 3);
        quiztool::importGift("A{=a ~b}\n\nB{=a ~b}\n\nC{=a ~b}\n\nD{=a ~b}\n\nE{=a ~b}"_ba, sink);
        QCOMPARE(describe(sink.records()), (QStringList{u"A{+a|-b}"_s, u"B{+a|-b}"_s, u"C{+a|-b}"_s}));
        QCOMPARE(problems(diagnostics), QStringList{"LimitReached@7"});
    }

    void messages_nameTheLineAndTheQuestion()
    {
        Diagnostics diagnostics;
        quiztool::ImportSink sink(diagnostics);
        quiztool::importGift("\n\n::Эссе::Напишите{}\n\nЧто?{=a ~b}"_ba, sink);
        QCOMPARE(diagnostics.size(), 1);
        QCOMPARE(quiztool::formatDiagnostic(u"банк.gift"_s, diagnostics.first()),
            u"банк.gift:3: вопрос «Эссе»: вопрос типа «эссе» в тест не перенести; пропущен"_s);
    }

    // What a teacher reads: the lines lost and where reading goes on, the types in the
    // platform's Russian words, the question without text.
    void messageTexts_data()
    {
        QTest::addColumn<FormatPointer>("format");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("message");
        QTest::newRow("unclosed brace, reading goes on")
            << &quiztool::GiftFormat << "Q{\n=a\n~b\nR{=c ~d}"_ba
            << u"1: нет закрывающей «}» после ответов: строки 1–3 пропущены, чтение продолжено со строки 4"_s;
        QTest::newRow("unclosed brace before a blank line")
            << &quiztool::GiftFormat << "\nQ{=a ~b\n\nR{=c ~d}"_ba
            << u"2: нет закрывающей «}» после ответов: строка 2 пропущена"_s;
        QTest::newRow("no text") << &quiztool::GiftFormat << "::Имя:: {=a ~b}"_ba
                                 << u"1: вопрос «Имя»: у вопроса нет текста; пропущен"_s;
        QTest::newRow("only a picture")
            << &quiztool::MoodleXmlFormat
            << xml(xmlQuestion(
                   "multichoice", "N", "<![CDATA[<img src=\"a.png\">]]>", xmlAnswer("100", "a") + xmlAnswer("0", "b")))
            << u"3: вопрос «N»: в вопросе только картинка, а картинки в тест не переносятся; пропущен"_s;
        QTest::newRow("matching")
            << &quiztool::MoodleXmlFormat << xml(xmlQuestion("matching", "N", "Q", QString()))
            << u"3: вопрос «N»: вопрос типа «на соответствие» (matching) в тест не перенести; пропущен"_s;
        QTest::newRow("cloze")
            << &quiztool::MoodleXmlFormat << xml(xmlQuestion("cloze", "N", "Q", QString()))
            << u"3: вопрос «N»: вопрос типа «вложенные ответы» (cloze) в тест не перенести; пропущен"_s;
        QTest::newRow("ddmarker")
            << &quiztool::MoodleXmlFormat << xml(xmlQuestion("ddmarker", "N", "Q", QString()))
            << u"3: вопрос «N»: вопрос типа «перетаскивание маркеров» (ddmarker) в тест не перенести; пропущен"_s;
        QTest::newRow("a type of no name")
            << &quiztool::MoodleXmlFormat << xml(xmlQuestion("hotspot", "N", "Q", QString()))
            << u"3: вопрос «N»: вопрос неизвестного типа «hotspot» в тест не перенести; пропущен"_s;
        QTest::newRow("superscripts")
            << &quiztool::GiftFormat << "[html]x<sup>2</sup>?{=a ~b}"_ba
            << u"1: верхние и нижние индексы записаны знаками ^ и _ (x^2, H_2O): в кодировке Windows-1251 их нет"_s;
    }

    void messageTexts()
    {
        QFETCH(FormatPointer, format);
        QFETCH(QByteArray, input);
        QFETCH(QString, message);
        const Imported got = importAll(*format, input);
        QVERIFY(!got.diagnostics.isEmpty());
        QCOMPARE(quiztool::formatDiagnostic(QString(), got.diagnostics.first()).mid(1), message);
    }

    void storedText_isReportedWithWhatIsStored()
    {
        Diagnostics diagnostics;
        quiztool::ImportSink sink(diagnostics);
        quiztool::importGift(u"Что такое ∑?{=сумма ~ничто}"_s.toUtf8(), sink);
        QCOMPARE(diagnostics.size(), 1);
        QVERIFY2(diagnostics.first().text.endsWith(u"будет сохранено: «Что такое ??»"_s),
            qPrintable(diagnostics.first().text));
    }
};

QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"
