#include "EditorStartup.h"

#include "platform/core/Process.h"
#include "platform/gui/Application.h"

int main(int argc, char *argv[])
{
    int status = 1;
    {
        platform::Application app(argc, argv, QStringLiteral("quizbuilder"));
        const std::optional<editor::CommandLine> commandLine = editor::readCommandLine(QCoreApplication::arguments());
        if (commandLine)
            status = editor::runEditor(app, *commandLine);
    }
    return platform::endProcess(status);
}
