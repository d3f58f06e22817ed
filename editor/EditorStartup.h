#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QApplication;

namespace editor {

class TAboutProgram;
class TEditQuestionForm;
class THelpForm;
class TNewTestForm;
class RecoveryStore;
class TQuestionResultForm;
class TTestEditorForm;

// The program-wide references: the five windows that live from start-up to the end, and the
// question window most recently made by the New or Open command (none after any question
// window closes). Each window class has this one instance, named without its "T".
extern TTestEditorForm *TestEditorForm;
extern TNewTestForm *NewTestForm;
extern TEditQuestionForm *EditQuestionForm;
extern TAboutProgram *AboutProgram;
extern THelpForm *HelpForm;
extern TQuestionResultForm *CurrentQuestionWindow;
// The recovery copies of the running program's changed tests; none while no program runs
// (the windows of a test work without it).
extern RecoveryStore *Recovery;

// The five windows that live from start-up to the end of the program, made in this order:
// TestEditorForm (the main window), NewTestForm, EditQuestionForm, AboutProgram, HelpForm.
// Each is reached through its program-wide reference, which is cleared again when the
// windows go.
class EditorWindows
{
public:
    EditorWindows();
    ~EditorWindows();
    EditorWindows(const EditorWindows &) = delete;
    EditorWindows &operator=(const EditorWindows &) = delete;
};

// Shows the main window centred on the desktop.
void showMainWindow();

// What the program's command line named: the test files to open, in their order (none: the
// editor starts empty).
struct CommandLine
{
    QStringList testFiles;
};
// Reads the program's arguments (its own name first): any number of test files, and "--help".
// nullopt when they were refused (the error box told why): the program then ends.
std::optional<CommandLine> readCommandLine(const QStringList &arguments);
// Each file named is opened as the Open command opens the file chosen in its dialog, one
// question window each, in their order; an error shows its box and the next file follows.
void takeCommandLine(const CommandLine &commandLine);

// The program: keeps recovery copies of changed tests under the user's data folder, makes the
// five windows, runs the event loop, which shows the main window and offers the tests that an
// editor which did not end normally left, then opens the files the command line named, and returns when the main window
// has been closed (after asking about every changed test). Then its recovery copies go.
int runEditor(QApplication &app, const CommandLine &commandLine = {});

} // namespace editor
