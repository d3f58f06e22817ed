// The helpers that apply what a .ui file cannot hold: pixel font sizes, anchors, labels
// sized to their text and the item height of drop-down lists.

#include "platform/gui/FormDescription.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QtTest>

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

    void applyItemHeights_onlyWhereGiven()
    {
        QWidget form;
        auto *given = new QComboBox(&form);
        auto *plain = new QComboBox(&form);
        for (QComboBox *list : {given, plain})
            list->addItems({QStringLiteral("один"), QStringLiteral("два")});
        given->setProperty("itemHeight", 9);
        QAbstractItemDelegate *plainDelegate = plain->itemDelegate();
        const int plainHeight = plain->view()->sizeHintForRow(1);
        QVERIFY(plainHeight != 9);

        platform::applyItemHeights(&form);
        QCOMPARE(given->view()->sizeHintForRow(0), 9);
        QCOMPARE(given->view()->sizeHintForRow(1), 9);
        QCOMPARE(plain->itemDelegate(), plainDelegate);
        QCOMPARE(plain->view()->sizeHintForRow(1), plainHeight);
    }
};

QTEST_MAIN(TestFormDescription)
#include "tst_formdescription.moc"
