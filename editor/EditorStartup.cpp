#include "EditorStartup.h"

#include "AboutProgramUnit.h"
#include "HelpUnit.h"
#include "NewTestUnit.h"
#include "QuestionUnit.h"
#include "RecoveryStore.h"
#include "TestMainUnit.h"
#include "UnsavedWork.h"

#include "platform/gui/Glyph.h"
#include "platform/gui/WindowPlace.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include <utility>

namespace editor {

TTestEditorForm *TestEditorForm = nullptr;
TNewTestForm *NewTestForm = nullptr;
TEditQuestionForm *EditQuestionForm = nullptr;
TAboutProgram *AboutProgram = nullptr;
THelpForm *HelpForm = nullptr;
TQuestionResultForm *CurrentQuestionWindow = nullptr;
RecoveryStore *Recovery = nullptr;

EditorWindows::EditorWindows()
{
    // The help window has no icon of its own and shows the program's.
    QApplication::setWindowIcon(platform::glyph(QStringLiteral(":/editor/icons/quizbuilder")));
    TestEditorForm = new TTestEditorForm;
    NewTestForm = new TNewTestForm(TestEditorForm);
    EditQuestionForm = new TEditQuestionForm(TestEditorForm);
    AboutProgram = new TAboutProgram(TestEditorForm);
    HelpForm = new THelpForm;
}

EditorWindows::~EditorWindows()
{
    // In reverse order; the dialogs go before the main window that owns them.
    delete std::exchange(HelpForm, nullptr);
    delete std::exchange(AboutProgram, nullptr);
    delete std::exchange(EditQuestionForm, nullptr);
    delete std::exchange(NewTestForm, nullptr);
    delete std::exchange(TestEditorForm, nullptr);
}

void showMainWindow()
{
    platform::centreOnScreen(TestEditorForm);
    TestEditorForm->show();
}

int runEditor(QApplication &app)
{
    RecoveryStore store(RecoveryStore::defaultRoot());
    // Without a folder for them the editor works on, keeping no copies.
    if (store.start())
        Recovery = &store;
    int result = 0;
    {
        EditorWindows windows;
        // The main window shows once the event loop runs, then the tests left are offered.
        QTimer::singleShot(0, TestEditorForm, [] {
            showMainWindow();
            offerLeftCopies(TestEditorForm->frame());
        });
        result = app.exec();
    }
    Recovery = nullptr;
    // The program ends normally: nothing of it is left to recover.
    store.finish();
    return result;
}

} // namespace editor
