// Every window of the editor, walked as a screen reader gets it: each control that takes the
// focus or a click has a name, and no hidden helper is exposed.

#include "AccessibleNames.h"
#include "support/Controls.h"
#include "support/TestCase.h"

#include "AboutProgramUnit.h"
#include "EditorStartup.h"
#include "HelpUnit.h"
#include "NewTestUnit.h"
#include "QuestionUnit.h"
#include "ResultViewUnit.h"
#include "TestDocument.h"
#include "TestMainUnit.h"

#include "platform/gui/Application.h"
#include "platform/gui/Prompts.h"

#include <QMdiArea>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <memory>

using namespace editor;

using accessibletest::Findings;

class TestEditorNames : public TestCase
{
    Q_OBJECT

    Findings m_found;

    // Walks the next modal window that clicking button brings up, then closes it.
    void walkModalOf(QAbstractButton *button)
    {
        QVERIFY(button && button->isVisible());
        accessibletest::walkNextModal(m_found, [button] { QTest::mouseClick(button, Qt::LeftButton); });
    }

    void walkShown(QWidget *window)
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        accessibletest::walkWindow(window, m_found);
        window->hide();
    }

private slots:
    void everyControlOfEveryWindowHasAName()
    {
        editor::EditorWindows windows;
        editor::showMainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(TestEditorForm));

        // The main window with a question window in it, its question selected.
        TQuestionResultForm *questions = newQuestionWindow(TestEditorForm->frame(), QStringLiteral("Имена"));
        QVERIFY(questions);
        questions->document().AddQuestion(
            QStringLiteral("Кто?"), {{QStringLiteral("Я"), true}, {QStringLiteral("Он"), false}});
        auto *tree = findControl<QTreeView>(questions, QStringLiteral("QuestionTreeView"));
        QVERIFY(tree && tree->model()->rowCount() == 1);
        tree->setCurrentIndex(tree->model()->index(0, 0));
        accessibletest::walkWindow(TestEditorForm, m_found);

        // The windows made at start-up.
        for (QWidget *window : std::initializer_list<QWidget *>{NewTestForm, EditQuestionForm, AboutProgram, HelpForm})
            walkShown(window);

        // The boxes and dialogs shown on the way: the input box for an answer, the delete
        // question, the open and save dialogs, the error box.
        EditQuestionForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(EditQuestionForm));
        walkModalOf(findControl<QAbstractButton>(EditQuestionForm, QStringLiteral("NewResultButton")));
        EditQuestionForm->hide();
        walkModalOf(findControl<QToolButton>(questions, QStringLiteral("BitBtn3")));
        walkModalOf(findControl<QToolButton>(TestEditorForm, QStringLiteral("OpenButton")));
        walkModalOf(findControl<QToolButton>(TestEditorForm, QStringLiteral("SaveButton")));
        QTemporaryDir dir;
        platform::FileDialog::answerNext(dir.filePath(QStringLiteral("нет такого.tst")));
        walkModalOf(findControl<QToolButton>(TestEditorForm, QStringLiteral("OpenButton")));

        accessibletest::verify(m_found, 10);
    }
};

int main(int argc, char *argv[])
{
    platform::Application app(argc, argv, QStringLiteral("quizbuilder"));
    TestEditorNames test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_editor_names.moc"
