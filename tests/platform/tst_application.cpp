// The application object of both programs: its name, Qt's texts in Russian, and the last
// net for an error that escapes without a bound handler.

#include "platform/core/Errors.h"
#include "platform/gui/Application.h"
#include "platform/gui/Prompts.h"
#include "support/TestCase.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// An object whose event handling fails, as a handler bound past bindHandler() would.
class Faulty : public QObject
{
public:
    int events = 0;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User) {
            ++events;
            throw platform::ListIndexError(3);
        }
        return QObject::event(e);
    }
};

bool hasCyrillic(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
}

} // namespace

class TestApplication : public TestCase
{
    Q_OBJECT

private slots:

    void name_isTheProgramName() { QCOMPARE(QCoreApplication::applicationName(), u"quiztest"_s); }

    void qtTexts_areRussian()
    {
        const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
        QVERIFY2(hasCyrillic(cancel), qPrintable(cancel));
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text().remove(u'&'), QString(cancel).remove(u'&'));
        qInfo("Cancel: %s, OK: %s", qPrintable(buttons.button(QDialogButtonBox::Cancel)->text()),
            qPrintable(buttons.button(QDialogButtonBox::Ok)->text()));
        QVERIFY(hasCyrillic(QCoreApplication::translate("QFileDialog", "Save As")));
    }

    void installRussianTranslation_findsQtbaseRu() { QVERIFY(platform::installRussianTranslation()); }

    void escapedError_isShown_andApplicationGoesOn()
    {
        Faulty faulty;
        QEvent event(QEvent::User);
        platform::Prompts::answerNextMessage(QMessageBox::Ok);
        QCoreApplication::sendEvent(&faulty, &event);
        QCOMPARE(faulty.events, 1);
        const QList<platform::Prompts::Shown> shown = platform::Prompts::takeShownMessages();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].caption, u"quiztest"_s);
        QCOMPARE(shown[0].text, u"List index out of bounds (3)"_s);
        QCOMPARE(shown[0].icon, QMessageBox::Critical);
        QCOMPARE(shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

        platform::Prompts::answerNextMessage(QMessageBox::Ok);
        QCoreApplication::sendEvent(&faulty, &event);
        QCOMPARE(faulty.events, 2);
        QCOMPARE(platform::Prompts::takeShownMessages().size(), 1);
    }
};

int main(int argc, char **argv)
{
    platform::Application app(argc, argv, QStringLiteral("quiztest"));
    TestApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
