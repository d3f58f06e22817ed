#include <QtTest>
class TestFormTest : public QObject { Q_OBJECT };
QTEST_MAIN(TestFormTest)
#include "TestFormTest.moc"
