#include "Startup.h"

#include "platform/gui/Application.h"

int main(int argc, char *argv[])
{
    platform::Application app(argc, argv, QStringLiteral("quizrunner"));
    const std::optional<runner::CommandLine> commandLine = runner::readCommandLine(QCoreApplication::arguments());
    if (!commandLine)
        return 1;
    return runner::runQuizRunner(*commandLine);
}
