#include "platform/core/Caption.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

using namespace Qt::StringLiterals;

// A test's title goes into a window caption as it is, whatever characters it holds.
class TestCaption : public QObject
{
    Q_OBJECT

private slots:
    void literalTitle_isShownAsItIs_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("modified mark") << u"Тест [*] по & истории"_s;
        QTest::newRow("two marks") << u"[*][*]"_s;
        QTest::newRow("plain") << u"История, 5 класс"_s;
    }
    void literalTitle_isShownAsItIs()
    {
        QFETCH(QString, title);
        QWidget window;
        window.setWindowTitle(platform::literalWindowTitle(title));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowHandle()->title(), title);
    }
};

QTEST_MAIN(TestCaption)
#include "tst_caption.moc"
