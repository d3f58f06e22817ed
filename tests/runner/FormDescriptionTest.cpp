#include <QtTest>
class FormDescriptionTest : public QObject { Q_OBJECT };
QTEST_MAIN(FormDescriptionTest)
#include "FormDescriptionTest.moc"
