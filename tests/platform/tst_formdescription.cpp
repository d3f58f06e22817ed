// The helpers that apply what a .ui file cannot hold: pixel font sizes, anchors, labels
// sized to their text and line heights; and every .ui file of both programs read against them.

#include "platform/gui/FormDescription.h"
#include "platform/gui/PictureBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QStatusBar>
#include <QXmlStreamReader>
#include <QtTest>

#include <stdexcept>

using platform::Edge;
using platform::Edges;

class TestFormDescription : public QObject
{
    Q_OBJECT

private slots:
    void anchorsOf_data()
    {
        QTest::addColumn<QVariant>("property");
        QTest::addColumn<int>("edges");
        QTest::newRow("none given") << QVariant() << int(Edge::Left | Edge::Top);
        QTest::newRow("empty") << QVariant(QString()) << int(Edge::Left | Edge::Top);
        QTest::newRow("right,bottom") << QVariant(QStringLiteral("right,bottom")) << int(Edge::Right | Edge::Bottom);
        QTest::newRow("all, spaced") << QVariant(QStringLiteral(" left, top ,right,bottom"))
                                     << int(Edge::Left | Edge::Top | Edge::Right | Edge::Bottom);
        QTest::newRow("top,right") << QVariant(QStringLiteral("top,right")) << int(Edge::Top | Edge::Right);
    }
    void anchorsOf()
    {
        QFETCH(QVariant, property);
        QFETCH(int, edges);
        QWidget widget;
        if (property.isValid())
            widget.setProperty("anchors", property);
        QCOMPARE(int(platform::anchorsOf(&widget)), edges);
    }

    // A word that is not an edge is an error, not an edge less.
    void anchorsOf_misspelledEdge_isAnError_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("rigth") << QStringLiteral("rigth,bottom");
        QTest::newRow("a word of its own") << QStringLiteral("left, centre");
        QTest::newRow("a blank inside") << QStringLiteral("bot tom");
    }
    void anchorsOf_misspelledEdge_isAnError()
    {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, platform::parseAnchors(text));
        QWidget form;
        auto *child = new QWidget(&form);
        child->setProperty("anchors", text);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, platform::anchorsOf(child));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, platform::applyFormDescription(&form));
    }

    // A parent of 100 x 80 with a child at (10, 20) 30 x 40 grows to 150 x 110 or shrinks.
    void anchoredRect_data()
    {
        QTest::addColumn<int>("edges");
        QTest::addColumn<QSize>("newSize");
        QTest::addColumn<QRect>("expected");
        const QSize bigger(150, 110);
        QTest::newRow("left top") << int(Edge::Left | Edge::Top) << bigger << QRect(10, 20, 30, 40);
        QTest::newRow("right bottom") << int(Edge::Right | Edge::Bottom) << bigger << QRect(60, 50, 30, 40);
        QTest::newRow("top right") << int(Edge::Top | Edge::Right) << bigger << QRect(60, 20, 30, 40);
        QTest::newRow("top right bottom")
            << int(Edge::Top | Edge::Right | Edge::Bottom) << bigger << QRect(60, 20, 30, 70);
        QTest::newRow("all four") << int(Edge::Left | Edge::Top | Edge::Right | Edge::Bottom) << bigger
                                  << QRect(10, 20, 80, 70);
        QTest::newRow("left top right") << int(Edge::Left | Edge::Top | Edge::Right) << bigger << QRect(10, 20, 80, 40);
        QTest::newRow("none") << 0 << bigger << QRect(10, 20, 30, 40);
        QTest::newRow("all four, shrunk below nothing")
            << int(Edge::Left | Edge::Top | Edge::Right | Edge::Bottom) << QSize(50, 30) << QRect(10, 20, 0, 0);
        QTest::newRow("right bottom, shrunk")
            << int(Edge::Right | Edge::Bottom) << QSize(50, 30) << QRect(-40, -30, 30, 40);
    }
    void anchoredRect()
    {
        QFETCH(int, edges);
        QFETCH(QSize, newSize);
        QFETCH(QRect, expected);
        QCOMPARE(
            platform::anchoredRect(QRect(10, 20, 30, 40), QSize(100, 80), newSize, Edges::fromInt(edges)), expected);
    }

    void anchorChildren_followsResizes()
    {
        QWidget parent;
        parent.resize(100, 80);
        auto *kept = new QWidget(&parent);
        kept->setGeometry(10, 20, 30, 40);
        auto *anchored = new QWidget(&parent);
        anchored->setGeometry(10, 20, 30, 40);
        anchored->setProperty("anchors", QStringLiteral("right,bottom"));
        auto *stretched = new QWidget(&parent);
        stretched->setGeometry(10, 20, 30, 40);
        stretched->setProperty("anchors", QStringLiteral("left,top,right,bottom"));
        platform::anchorChildren(&parent, parent.size());
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));

        parent.resize(150, 110);
        QTRY_COMPARE(anchored->geometry(), QRect(60, 50, 30, 40));
        QCOMPARE(stretched->geometry(), QRect(10, 20, 80, 70));
        QCOMPARE(kept->geometry(), QRect(10, 20, 30, 40));
        parent.resize(100, 80);
        QTRY_COMPARE(anchored->geometry(), QRect(10, 20, 30, 40));
        QCOMPARE(stretched->geometry(), QRect(10, 20, 30, 40));
    }

    void applyTextSizes_keepsTheAnchoredEdge()
    {
        QWidget form;
        const auto makeLabel = [&](const char *anchors, bool sized) {
            auto *label = new QLabel(QStringLiteral("Выбор количества вопросов:"), &form);
            label->setGeometry(100, 10, 50, 18);
            label->setProperty("anchors", QString::fromLatin1(anchors));
            label->setProperty("sizedToText", sized);
            return label;
        };
        QLabel *leftKept = makeLabel("", true);
        QLabel *rightKept = makeLabel("right,bottom", true);
        QLabel *fixed = makeLabel("right,bottom", false);
        platform::applyTextSizes(&form);
        const int width = leftKept->sizeHint().width();
        QVERIFY(width > 50);
        QCOMPARE(leftKept->geometry(), QRect(100, 10, width, 18));
        QCOMPARE(rightKept->geometry(), QRect(150 - width, 10, width, 18));
        QCOMPARE(fixed->geometry(), QRect(100, 10, 50, 18));
    }

    // A label in an italic font is given room for the slant of its last letters: sized to its
    // text or not, its box covers the ink; a right-anchored one keeps its right edge. An
    // upright label of a fixed size keeps it.
    void applyTextSizes_givesItalicTextRoomForItsSlant()
    {
        QFont italic(QStringLiteral("Arial"));
        italic.setPixelSize(16);
        italic.setBold(true);
        italic.setItalic(true);
        QFont upright = italic;
        upright.setItalic(false);
        const QString text = QStringLiteral("Название теста");
        const qreal ink = QFontMetricsF(italic).boundingRect(text).right();
        // Narrower than the ink, as the design's box is under some font engines.
        const int narrow = int(ink) - 1;
        QWidget form;
        const auto makeLabel = [&](const QFont &font, const char *anchors, bool sized) {
            auto *label = new QLabel(text, &form);
            label->setFont(font);
            label->setGeometry(304, 80, narrow, 18);
            label->setProperty("anchors", QString::fromLatin1(anchors));
            label->setProperty("sizedToText", sized);
            return label;
        };
        QLabel *sized = makeLabel(italic, "top,right", true);
        QLabel *fixedLeft = makeLabel(italic, "", false);
        QLabel *fixedRight = makeLabel(italic, "right,bottom", false);
        QLabel *plain = makeLabel(upright, "", false);
        platform::applyTextSizes(&form);
        for (QLabel *label : {sized, fixedLeft, fixedRight})
            QVERIFY2(ink <= label->width(), qPrintable(QString::number(label->width()) + QStringLiteral(" < ink")));
        QCOMPARE(sized->geometry().right(), 304 + narrow - 1);
        QCOMPARE(sized->width(), platform::textWidth(sized));
        QCOMPARE(fixedLeft->x(), 304);
        QCOMPARE(fixedRight->geometry().right(), 304 + narrow - 1);
        QCOMPARE(plain->geometry(), QRect(304, 80, narrow, 18));
    }

    void applyFontPixelSizes_setsSizesChildrenInherit()
    {
        QWidget form;
        QFont formFont(QStringLiteral("Arial"));
        formFont.setBold(true);
        form.setFont(formFont);
        form.setProperty("fontPixelSize", 13);
        auto *inheriting = new QLabel(&form);
        auto *own = new QLabel(&form);
        QFont italic(QStringLiteral("Arial"));
        italic.setItalic(true);
        own->setFont(italic);
        own->setProperty("fontPixelSize", 21);

        platform::applyFontPixelSizes(&form);
        QCOMPARE(form.font().pixelSize(), 13);
        QCOMPARE(inheriting->font().pixelSize(), 13);
        QVERIFY(inheriting->font().bold());
        QCOMPARE(own->font().pixelSize(), 21);
        QVERIFY(own->font().italic());
        QCOMPARE(own->font().family(), QStringLiteral("Arial"));
    }

    // The one call does all of it: fonts, text sizes, line heights, and the anchors of the
    // form's own children and of a main window's client area above its status bar.
    void applyFormDescription_appliesEveryProperty()
    {
        QMainWindow window;
        window.resize(300, 200);
        window.setProperty("fontPixelSize", 13);
        auto *client = new QWidget;
        window.setCentralWidget(client);
        auto *bar = new QStatusBar;
        bar->setFixedHeight(20);
        window.setStatusBar(bar);
        auto *list = new QListWidget(client);
        list->setGeometry(10, 10, 100, 100);
        list->setProperty("anchors", QStringLiteral("left,top,right,bottom"));
        list->setProperty("lineHeight", 19);
        list->addItem(QStringLiteral("первая"));
        auto *label = new QLabel(QStringLiteral("Выбор количества вопросов:"), client);
        label->setGeometry(200, 10, 20, 18);
        label->setProperty("anchors", QStringLiteral("right"));
        label->setProperty("sizedToText", true);

        platform::applyFormDescription(&window);
        QCOMPARE(window.font().pixelSize(), 13);
        QCOMPARE(label->font().pixelSize(), 13);
        const int width = label->sizeHint().width();
        QVERIFY(width > 20);
        QCOMPARE(label->geometry(), QRect(220 - width, 10, width, 18));

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The client area was designed as 300 x 180; it is that now, and the list kept its place.
        QTRY_COMPARE(client->size(), QSize(300, 180));
        QCOMPARE(list->geometry(), QRect(10, 10, 100, 100));
        QCOMPARE(list->visualItemRect(list->item(0)).height(), 19);
        list->addItem(QStringLiteral("вторая, добавленная позже"));
        QCOMPARE(list->visualItemRect(list->item(1)).height(), 19);

        window.resize(350, 240);
        QTRY_COMPARE(list->geometry(), QRect(10, 10, 150, 140));
        QCOMPARE(label->geometry(), QRect(270 - width, 10, width, 18));
    }

    // Every .ui file of both programs carries only properties that Qt or our own widgets know
    // or that applyFormDescription applies, and each "anchors" names edges only. Its icons are
    // glyphs: the form names the glyph function as its pixmap function and each iconset names
    // a drawing of which the render script made pictures.
    void everyUiFile_isAValidDescription()
    {
        QStringList known;
        for (const char *name : platform::FormDescriptionProperties)
            known << QString::fromLatin1(name);
        int files = 0;
        int anchors = 0;
        int icons = 0;
        QDirIterator it(
            QStringLiteral(QUIZ_RESOURCES_DIR), {QStringLiteral("*.ui")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            ++files;
            QXmlStreamReader xml(&file);
            QStringList classes; // the widget classes the properties stand in, innermost last
            int iconsets = 0;
            QString pixmapFunction;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == QLatin1String("pixmapfunction"))
                    pixmapFunction = xml.readElementText();
                if (xml.isStartElement() && xml.name() == QLatin1String("iconset")) {
                    ++iconsets;
                    // readElementText() fails on an element inside.
                    const QString icon = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
                    const QFileInfo drawing(QStringLiteral(QUIZ_RESOURCES_DIR) + icon.mid(1));
                    QVERIFY2(!xml.hasError() && icon.startsWith(QLatin1String(":/")) &&
                                 !drawing.dir().entryList({drawing.fileName() + QStringLiteral("-*.png")}).isEmpty(),
                        qPrintable(path + QStringLiteral(": iconset ") + icon + xml.errorString()));
                }
                if (xml.isStartElement() && xml.name() == QLatin1String("widget"))
                    classes << xml.attributes().value(QLatin1String("class")).toString();
                else if (xml.isEndElement() && xml.name() == QLatin1String("widget"))
                    classes.removeLast();
                if (!xml.isStartElement() || xml.name() != QLatin1String("property") ||
                    xml.attributes().value(QLatin1String("stdset")) != QLatin1String("0"))
                    continue;
                const QString name = xml.attributes().value(QLatin1String("name")).toString();
                const QString where = path + QStringLiteral(": ") + name;
                const bool ownWidget = !classes.isEmpty() &&
                                       classes.constLast() == QLatin1String("platform::PictureBox") &&
                                       platform::PictureBox::staticMetaObject.indexOfProperty(qPrintable(name)) >= 0;
                QVERIFY2(
                    known.contains(name) || ownWidget, qPrintable(where + QStringLiteral(" is no known property")));
                if (name != QLatin1String("anchors"))
                    continue;
                ++anchors;
                xml.readNextStartElement();
                const QString text = xml.readElementText();
                try {
                    platform::parseAnchors(text);
                } catch (const std::invalid_argument &e) {
                    QFAIL(qPrintable(where + QStringLiteral(": ") + QString::fromStdString(e.what())));
                }
            }
            QVERIFY2(!xml.hasError(), qPrintable(path + QStringLiteral(": ") + xml.errorString()));
            if (iconsets > 0)
                QVERIFY2(pixmapFunction == QLatin1String("platform::glyph"), qPrintable(path));
            icons += iconsets;
        }
        // Both programs' forms were read, anchored ones among them.
        QVERIFY(files >= 9);
        QVERIFY(anchors > 0);
        QVERIFY(icons > 0);
    }

    // A drop-down list's items take the height too; a list without the property keeps its own.
    void lineHeight_ofDropDownLists_onlyWhereGiven()
    {
        QWidget form;
        auto *given = new QComboBox(&form);
        auto *plain = new QComboBox(&form);
        for (QComboBox *list : {given, plain})
            list->addItems({QStringLiteral("один"), QStringLiteral("два")});
        given->setProperty("lineHeight", 9);
        QAbstractItemDelegate *plainDelegate = plain->itemDelegate();
        const int plainHeight = plain->view()->sizeHintForRow(1);
        QVERIFY(plainHeight != 9);

        platform::applyFormDescription(&form);
        QCOMPARE(given->view()->sizeHintForRow(0), 9);
        QCOMPARE(given->view()->sizeHintForRow(1), 9);
        QCOMPARE(plain->itemDelegate(), plainDelegate);
        QCOMPARE(plain->view()->sizeHintForRow(1), plainHeight);
    }
};

QTEST_MAIN(TestFormDescription)
#include "tst_formdescription.moc"
