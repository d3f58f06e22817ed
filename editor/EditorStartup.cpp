#include "EditorStartup.h"

#include "AboutProgramUnit.h"
#include "HelpUnit.h"
#include "NewTestUnit.h"
#include "QuestionUnit.h"
#include "RecoveryStore.h"
#include "TestMainUnit.h"
#include "UnsavedWork.h"

#include "platform/gui/Bind.h"
#include "platform/gui/CommandLine.h"
#include "platform/gui/Glyph.h"
#include "platform/gui/Prompts.h"
#include "platform/gui/WindowPlace.h"

#include <QApplication>
#include <QCommandLineParser>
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

std::optional<CommandLine> readCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Составление тестов (.tst)."));
    parser.addPositionalArgument(QStringLiteral("файл"),
        QStringLiteral("Файлы тестов: каждый открывается, как командой «Открыть», в окне вопросов."),
        QStringLiteral("[файл...]"));
    if (!platform::readCommandLine(parser, arguments))
        return std::nullopt;
    CommandLine commandLine;
    for (const QString &file : parser.positionalArguments())
        commandLine.testFiles.append(platform::commandLineFile(file));
    return commandLine;
}

void takeCommandLine(const CommandLine &commandLine)
{
    for (const QString &file : commandLine.testFiles)
        platform::runHandler([&file] {
            if (openTestWindow(TestEditorForm->frame(), file))
                platform::FileDialog::remember(file);
        });
}

int runEditor(QApplication &app, const CommandLine &commandLine)
{
    RecoveryStore store(RecoveryStore::defaultRoot());
    // Without a folder for them the editor works on, keeping no copies.
    if (store.start())
        Recovery = &store;
    int result = 0;
    {
        EditorWindows windows;
        // The main window shows once the event loop runs, then the tests left are offered.
        QTimer::singleShot(0, TestEditorForm, [&commandLine] {
            showMainWindow();
            offerLeftCopies(TestEditorForm->frame());
            takeCommandLine(commandLine);
        });
        result = app.exec();
    }
    Recovery = nullptr;
    // The program ends normally: nothing of it is left to recover.
    store.finish();
    return result;
}

} // namespace editor
