#include "EditorStartup.h"

#include "platform/gui/Application.h"

int main(int argc, char *argv[])
{
    platform::Application app(argc, argv, QStringLiteral("quizbuilder"));
    const std::optional<editor::CommandLine> commandLine = editor::readCommandLine(QCoreApplication::arguments());
    if (!commandLine)
        return 1;
    return editor::runEditor(app, *commandLine);
}
