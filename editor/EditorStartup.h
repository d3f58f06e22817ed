#pragma once

#include <memory>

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

// The program: keeps recovery copies of changed tests under the user's data folder, makes the
// five windows, runs the event loop, which shows the main window and offers the tests that an
// editor which did not end normally left, and returns when the main window has been closed
// (after asking about every changed test). Then its recovery copies go.
int runEditor(QApplication &app);

} // namespace editor
