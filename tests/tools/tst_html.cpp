// HTML texts of the exchange formats made plain: what stays, what goes, what a hostile text
// cannot make the conversion do.

#include "Html.h"

#include <QTest>

using namespace Qt::StringLiterals;

using quiztool::htmlToPlain;

class TestHtml : public QObject
{
    Q_OBJECT

private slots:
    void plain_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<bool>("image");
        QTest::newRow("text") << u"Столица России?"_s << u"Столица России?"_s << false;
        QTest::newRow("paragraph with attributes")
            << u"<p dir=\"ltr\" style=\"text-align: left;\">Текст</p>"_s << u"Текст"_s << false;
        QTest::newRow("inline tags") << u"a <b>bold</b> <i>and</i> <span class=\"x\">span</span>"_s
                                     << u"a bold and span"_s << false;
        QTest::newRow("paragraphs and breaks are lines")
            << u"<p>one</p><p>two<br>three<br/>four</p>"_s << u"one\ntwo\nthree\nfour"_s << false;
        QTest::newRow("white space runs are one blank") << u"  a \n\t b  "_s << u"a b"_s << false;
        QTest::newRow("named entities") << u"&laquo;&raquo; &mdash; &amp;&lt;&gt;&quot;&apos; &euro; &hellip;"_s
                                        << u"«» — &<>\"' € …"_s << false;
        QTest::newRow("Latin-1 and Greek entities")
            << u"&nbsp;&copy;&yuml; &Alpha;&Omega;&alpha;&sigmaf;&omega;"_s << u"\u00A0©ÿ ΑΩαςω"_s << false;
        QTest::newRow("numeric entities") << u"&#1025;&#x451;&#X44F;"_s << u"Ёёя"_s << false;
        QTest::newRow("beyond Unicode and nothing") << u"&#0;&#1114112;&#xD800;"_s << u"\uFFFD\uFFFD\uFFFD"_s << false;
        QTest::newRow("not entities stay")
            << u"AT&T &unknown; &amp &#xZZ; & ;"_s << u"AT&T &unknown; &amp &#xZZ; & ;"_s << false;
        QTest::newRow("a lone < is text") << u"a < b, 2<3"_s << u"a < b, 2<3"_s << false;
        QTest::newRow("quoted > inside a tag") << u"<a title=\"x > y\" href='>'>link</a>"_s << u"link"_s << false;
        QTest::newRow("comments") << u"a<!-- <b>hidden</b> -->b"_s << u"ab"_s << false;
        QTest::newRow("script and style vanish")
            << u"a<script>alert('<b>')</script><STYLE>p{}</style>b"_s << u"ab"_s << false;
        QTest::newRow("table cells part words")
            << u"<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>"_s << u"a b\nc"_s << false;
        QTest::newRow("image noted") << u"<p>Что это? <img src=\"@@PLUGINFILE@@/x.png\" alt=\"x\"></p>"_s
                                     << u"Что это?"_s << true;
        QTest::newRow("a tag that never ends") << u"text<b class=\"never"_s << u"text"_s << false;
        QTest::newRow("a comment that never ends") << u"text<!-- never"_s << u"text"_s << false;
        QTest::newRow("a link to a style sheet reads nothing")
            << u"<link rel=\"stylesheet\" href=\"/dev/zero\">a"_s << u"a"_s << false;
    }

    void plain()
    {
        QFETCH(QString, html);
        QFETCH(QString, plain);
        QFETCH(bool, image);
        const quiztool::PlainText got = htmlToPlain(html);
        QCOMPARE(got.text, plain);
        QCOMPARE(got.hadImage, image);
    }

    // Superscripts and subscripts stay visible in what Windows-1251 holds; the text's own line
    // breaks stay in the auto-format, where a '<' that opens no tag is text.
    void indicesAndAutoFormat_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("lineBreaks");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<bool>("indices");
        QTest::newRow("square") << u"(a + b)<sup>2</sup> = a<sup>2</sup> + 2ab + b<sup>2</sup>"_s << false
                                << u"(a + b)^2 = a^2 + 2ab + b^2"_s << true;
        QTest::newRow("subscript") << u"H<sub>2</sub>O, x<SUB>12</SUB>"_s << false << u"H_2O, x_12"_s << true;
        QTest::newRow("longer indices in brackets")
            << u"x<sup>n+1</sup>, e<sup> -1 </sup>, a<sub>ij</sub>"_s << false << u"x^(n+1), e^(-1), a_(ij)"_s << true;
        QTest::newRow("nested") << u"2<sup>2<sup>n</sup></sup>"_s << false << u"2^(2^n)"_s << true;
        QTest::newRow("empty index leaves nothing") << u"x<sup></sup>y<sub> </sub>"_s << false << u"xy"_s << false;
        QTest::newRow("an index never closed") << u"x<sup>2"_s << false << u"x^2"_s << false;
        QTest::newRow("html collapses line breaks") << u"one\ntwo"_s << false << u"one two"_s << false;
        QTest::newRow("auto-format keeps them") << u"one \n two<br>three"_s << true << u"one\ntwo\nthree"_s << false;
        QTest::newRow("auto-format: a < that no > closes is text")
            << u"<i>if</i> a<b then <b"_s << true << u"if a<b then <b"_s << false;
        QTest::newRow("html: a tag that never ends is none") << u"if a<b then c"_s << false << u"if a"_s << false;
    }

    void indicesAndAutoFormat()
    {
        QFETCH(QString, html);
        QFETCH(bool, lineBreaks);
        QFETCH(QString, plain);
        QFETCH(bool, indices);
        const quiztool::PlainText got = htmlToPlain(html, lineBreaks);
        QCOMPARE(got.text, plain);
        QCOMPARE(got.hadIndices, indices);
    }

    void deepNesting_isLinear()
    {
        // 200,000 nested tags and as many unclosed quotes take no more than a pass over them.
        QString html;
        for (int i = 0; i < 200000; ++i)
            html += QStringLiteral("<b>");
        html += QStringLiteral("x");
        QCOMPARE(htmlToPlain(html).text, u"x"_s);
        QCOMPARE(htmlToPlain(QString(100000, QLatin1Char('<'))).text, QString(100000, QLatin1Char('<')));
        QCOMPARE(htmlToPlain(QString(u"<a"_s).repeated(100000), true).text, QString(u"<a"_s).repeated(100000));
    }
};

QTEST_GUILESS_MAIN(TestHtml)
#include "tst_html.moc"
