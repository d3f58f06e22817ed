// The application's current hint follows the mouse across all windows, as the status bars
// of both programs show it.

#include "platform/gui/Hints.h"
#include "support/TestCase.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace Qt::StringLiterals;

using platform::HintRoute;

namespace {

struct Windows
{
    QWidget a;
    QWidget b;
    QPushButton *openButton = new QPushButton(u"Открыть"_s, &a);
    QFrame *panel = new QFrame(&a);
    QLabel *inner = new QLabel(u"внутри"_s, panel);
    QLabel *plain = new QLabel(u"без подсказки"_s, &a);
    QPushButton *runButton = new QPushButton(u"Запуск"_s, &b);
    QLabel *plainB = new QLabel(u"тоже без"_s, &b);

    Windows()
    {
        a.setGeometry(50, 50, 300, 200);
        b.setGeometry(450, 50, 300, 200);
        openButton->setGeometry(10, 10, 100, 30);
        openButton->setToolTip(u"Открыть файл теста"_s);
        panel->setGeometry(10, 50, 200, 100);
        panel->setToolTip(u"Панель вопросов"_s);
        inner->setGeometry(10, 10, 80, 30);
        plain->setGeometry(220, 10, 70, 30);
        runButton->setGeometry(10, 10, 100, 30);
        runButton->setToolTip(u"Запустить тест"_s);
        plainB->setGeometry(150, 10, 70, 30);
        a.show();
        b.show();
    }
};

} // namespace

class TestHints : public TestCase
{
    Q_OBJECT

    bool m_throughWindow = false;

    // The pointer moves onto pos of widget: either as QTest sends it to the widget, or as the
    // window system sends it to the window.
    void moveTo(QWidget *widget, QPoint pos = QPoint(5, 5))
    {
        if (m_throughWindow) {
            QWidget *top = widget->window();
            QTest::mouseMove(top->windowHandle(), widget->mapTo(top, pos));
        } else {
            QTest::mouseMove(widget, pos);
        }
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase() { HintRoute::instance(); }

    void hint_followsPointer_data()
    {
        QTest::addColumn<bool>("throughWindow");
        QTest::newRow("moves sent to widgets") << false;
        QTest::newRow("moves sent to windows") << true;
    }

    void hint_followsPointer()
    {
        QFETCH(bool, throughWindow);
        m_throughWindow = throughWindow;
        Windows w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.a));
        QVERIFY(QTest::qWaitForWindowExposed(&w.b));

        moveTo(w.plain);
        QCOMPARE(platform::currentHint(), QString());
        QSignalSpy spy(HintRoute::instance(), &HintRoute::hintChanged);

        // Onto a widget with a hint: that hint, told once.
        moveTo(w.openButton);
        QCOMPARE(platform::currentHint(), u"Открыть файл теста"_s);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), u"Открыть файл теста"_s);
        moveTo(w.openButton, QPoint(50, 20));
        moveTo(w.openButton, QPoint(90, 25));
        QCOMPARE(spy.count(), 1);

        // Onto a child without a hint inside a parent with one: the parent's.
        moveTo(w.inner);
        QCOMPARE(platform::currentHint(), u"Панель вопросов"_s);
        QCOMPARE(spy.count(), 2);
        moveTo(w.panel, QPoint(150, 80));
        QCOMPARE(platform::currentHint(), u"Панель вопросов"_s);
        QCOMPARE(spy.count(), 2);

        // Onto a widget with none: empty.
        moveTo(w.plain);
        QCOMPARE(platform::currentHint(), QString());
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy.at(2).at(0).toString(), QString());

        // Across to the other window and back.
        moveTo(w.runButton);
        QCOMPARE(platform::currentHint(), u"Запустить тест"_s);
        QCOMPARE(spy.count(), 4);
        moveTo(w.openButton);
        QCOMPARE(platform::currentHint(), u"Открыть файл теста"_s);
        QCOMPARE(spy.count(), 5);
        moveTo(w.plainB);
        QCOMPARE(platform::currentHint(), QString());
        QCOMPARE(spy.count(), 6);
    }

    // Off every window of the program: no hint any more.
    void hint_clearedWhenPointerLeavesAllWindows()
    {
        Windows w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.a));
        QVERIFY(QTest::qWaitForWindowExposed(&w.b));
        QCursor::setPos(w.openButton->mapToGlobal(QPoint(5, 5)));
        QTRY_COMPARE(platform::currentHint(), u"Открыть файл теста"_s);
        const QPoint between(400, 400);
        QVERIFY(!w.a.geometry().contains(between) && !w.b.geometry().contains(between));
        QCursor::setPos(between);
        QTRY_COMPARE(platform::currentHint(), QString());
        QCursor::setPos(w.runButton->mapToGlobal(QPoint(5, 5)));
        QTRY_COMPARE(platform::currentHint(), u"Запустить тест"_s);
    }

    void applicationEvents_hint_firesOnChange()
    {
        m_throughWindow = false;
        Windows w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.a));
        moveTo(w.plain);
        platform::ApplicationEvents events;
        QSignalSpy spy(&events, &platform::ApplicationEvents::hint);
        moveTo(w.openButton);
        moveTo(w.openButton, QPoint(30, 20));
        QCOMPARE(spy.count(), 1);
        moveTo(w.plain);
        QCOMPARE(spy.count(), 2);
    }

    void hintOf_nearestAncestorWithinWindow()
    {
        Windows w;
        QCOMPARE(HintRoute::hintOf(w.inner), u"Панель вопросов"_s);
        QCOMPARE(HintRoute::hintOf(w.openButton), u"Открыть файл теста"_s);
        QCOMPARE(HintRoute::hintOf(w.plain), QString());
        QCOMPARE(HintRoute::hintOf(nullptr), QString());
        // A window's hint is not inherited by another window.
        QWidget dialog(&w.a, Qt::Dialog);
        w.a.setToolTip(u"окно"_s);
        QCOMPARE(HintRoute::hintOf(&dialog), QString());
        QCOMPARE(HintRoute::hintOf(w.plain), u"окно"_s);
    }
};

QTEST_MAIN(TestHints)
#include "tst_hints.moc"
