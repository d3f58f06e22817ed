#include "Startup.h"

#include "platform/core/Process.h"
#include "platform/gui/Application.h"

int main(int argc, char *argv[])
{
    int status = 1;
    {
        platform::Application app(argc, argv, QStringLiteral("quizrunner"));
        const std::optional<runner::CommandLine> commandLine = runner::readCommandLine(QCoreApplication::arguments());
        if (commandLine)
            status = runner::runQuizRunner(*commandLine);
    }
    return platform::endProcess(status);
}
