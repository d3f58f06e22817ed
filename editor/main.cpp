#include "EditorStartup.h"

#include "platform/gui/Application.h"

int main(int argc, char *argv[])
{
    platform::Application app(argc, argv, QStringLiteral("quizbuilder"));
    return editor::runEditor(app);
}
