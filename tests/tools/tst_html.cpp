// HTML texts of the exchange formats made plain: what stays, what goes, what a hostile text
// cannot make the conversion do.

#include "Html.h"

#include <QTest>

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
        QTest::newRow("text") << u"Столица России?"_qs << u"Столица России?"_qs << false;
        QTest::newRow("paragraph with attributes")
            << u"<p dir=\"ltr\" style=\"text-align: left;\">Текст</p>"_qs << u"Текст"_qs << false;
        QTest::newRow("inline tags") << u"a <b>bold</b> <i>and</i> <span class=\"x\">span</span>"_qs
                                     << u"a bold and span"_qs << false;
        QTest::newRow("paragraphs and breaks are lines")
            << u"<p>one</p><p>two<br>three<br/>four</p>"_qs << u"one\ntwo\nthree\nfour"_qs << false;
        QTest::newRow("white space runs are one blank") << u"  a \n\t b  "_qs << u"a b"_qs << false;
        QTest::newRow("named entities") << u"&laquo;&raquo; &mdash; &amp;&lt;&gt;&quot;&apos; &euro; &hellip;"_qs
                                        << u"«» — &<>\"' € …"_qs << false;
        QTest::newRow("Latin-1 and Greek entities")
            << u"&nbsp;&copy;&yuml; &Alpha;&Omega;&alpha;&sigmaf;&omega;"_qs << u"\u00A0©ÿ ΑΩαςω"_qs << false;
        QTest::newRow("numeric entities") << u"&#1025;&#x451;&#X44F;"_qs << u"Ёёя"_qs << false;
        QTest::newRow("beyond Unicode and nothing")
            << u"&#0;&#1114112;&#xD800;"_qs << u"\uFFFD\uFFFD\uFFFD"_qs << false;
        QTest::newRow("not entities stay")
            << u"AT&T &unknown; &amp &#xZZ; & ;"_qs << u"AT&T &unknown; &amp &#xZZ; & ;"_qs << false;
        QTest::newRow("a lone < is text") << u"a < b, 2<3"_qs << u"a < b, 2<3"_qs << false;
        QTest::newRow("quoted > inside a tag") << u"<a title=\"x > y\" href='>'>link</a>"_qs << u"link"_qs << false;
        QTest::newRow("comments") << u"a<!-- <b>hidden</b> -->b"_qs << u"ab"_qs << false;
        QTest::newRow("script and style vanish")
            << u"a<script>alert('<b>')</script><STYLE>p{}</style>b"_qs << u"ab"_qs << false;
        QTest::newRow("table cells part words")
            << u"<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>"_qs << u"a b\nc"_qs << false;
        QTest::newRow("image noted") << u"<p>Что это? <img src=\"@@PLUGINFILE@@/x.png\" alt=\"x\"></p>"_qs
                                     << u"Что это?"_qs << true;
        QTest::newRow("a tag that never ends") << u"text<b class=\"never"_qs << u"text"_qs << false;
        QTest::newRow("a comment that never ends") << u"text<!-- never"_qs << u"text"_qs << false;
        QTest::newRow("a link to a style sheet reads nothing")
            << u"<link rel=\"stylesheet\" href=\"/dev/zero\">a"_qs << u"a"_qs << false;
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
        QCOMPARE(htmlToPlain(html).text, u"x"_qs);
        QCOMPARE(htmlToPlain(QString(100000, QLatin1Char('<'))).text, QString(100000, QLatin1Char('<')));
    }
};

QTEST_GUILESS_MAIN(TestHtml)
#include "tst_html.moc"
