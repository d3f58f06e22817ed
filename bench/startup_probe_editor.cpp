// The editor's start-up up to its shown main window: its five windows made, the main one
// shown centred.
#include "StartupProbe.h"

#include "EditorStartup.h"
#include "TestMainUnit.h"

#include "platform/gui/Application.h"

using namespace editor;

int main(int argc, char **argv)
{
    platform::Application app(argc, argv, QStringLiteral("quizbuilder"));
    editor::EditorWindows windows;
    editor::showMainWindow();
    bench::reportShownAndExit(*TestEditorForm);
}
