// Every window of the runner, walked as a screen reader gets it: each control that takes the
// focus or a click has a name, and no hidden helper (the tool bar's extension button) is
// exposed.

#include "AccessibleNames.h"
#include "support/Controls.h"
#include "support/TestCase.h"

#include "HelpUnit.h"
#include "SplashUnit.h"
#include "Startup.h"
#include "TestUnit.h"

#include "platform/gui/Application.h"
#include "platform/gui/Prompts.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace runner;

using accessibletest::Findings;

class TestRunnerNames : public TestCase
{
    Q_OBJECT

    Findings m_found;

    QAbstractButton *button(const char *name) const
    {
        return findControl<QAbstractButton>(TestForm, QLatin1String(name));
    }

    void click(const char *name)
    {
        QAbstractButton *b = button(name);
        QVERIFY2(b && b->isVisible() && b->isEnabled(), name);
        QTest::mouseClick(b, Qt::LeftButton);
    }

    // Walks the next modal window that clicking the button brings up, then closes it.
    void walkModalOf(const char *name)
    {
        accessibletest::walkNextModal(m_found, [this, name] { click(name); });
    }

private slots:
    void everyControlOfEveryWindowHasAName()
    {
        // The splash window, while it is up; it has pictures and texts, no control.
        runner::startUp(std::chrono::milliseconds(0), [this](runner::StartupStep step) {
            if (step == runner::StartupStep::SplashPainted)
                accessibletest::walkWindow(SplashForm, m_found, false);
        });
        QVERIFY(QTest::qWaitForWindowExposed(TestForm));

        // The open dialog, the error box of a file that is not there, and the main window
        // during a run; the result box at its end.
        walkModalOf("OpenButton");
        QTemporaryDir dir;
        platform::FileDialog::answerNext(dir.filePath(QStringLiteral("нет такого.tst")));
        click("OpenButton");
        walkModalOf("RunButton");
        platform::FileDialog::answerNext(
            QDir(QStringLiteral(QUIZ_FIXTURES_DIR)).filePath(QStringLiteral("three_questions.tst")));
        click("OpenButton");
        click("RunButton");
        QTRY_VERIFY(findControl<QListWidget>(TestForm, QStringLiteral("QuestionCheckList"))->count() > 0);
        accessibletest::walkWindow(TestForm, m_found);
        findControl<QLineEdit>(TestForm, QStringLiteral("CountEdit"))->setText(QStringLiteral("1"));
        walkModalOf("NextButton");

        // The help window.
        click("BitBtn1");
        QVERIFY(QTest::qWaitForWindowExposed(HelpForm));
        accessibletest::walkWindow(HelpForm, m_found);

        runner::shutDown();
        accessibletest::verify(m_found, 6);
    }
};

int main(int argc, char *argv[])
{
    platform::Application app(argc, argv, QStringLiteral("quizrunner"));
    TestRunnerNames test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_runner_names.moc"
