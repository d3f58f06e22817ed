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

    void deepNesting_isLinear()
    {
        // 200,000 nested tags and as many unclosed quotes take no more than a pass over them.
        QString html;
        for (int i = 0; i < 200000; ++i)
            html += QStringLiteral("<b>");
        html += QStringLiteral("x");
        QCOMPARE(htmlToPlain(html).text, u"x"_s);
        QCOMPARE(htmlToPlain(QString(100000, QLatin1Char('<'))).text, QString(100000, QLatin1Char('<')));
    }
};

QTEST_GUILESS_MAIN(TestHtml)
#include "tst_html.moc"
