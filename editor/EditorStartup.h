#pragma once

#include <memory>

class QApplication;

namespace editor {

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

// The program: makes the five windows, runs the event loop, which shows the main window,
// and returns when the main window has been closed. Nothing is asked before it ends.
int runEditor(QApplication &app);

} // namespace editor
