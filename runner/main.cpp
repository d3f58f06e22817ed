#include "Startup.h"

#include "platform/core/Process.h"
#include "platform/gui/Application.h"

int main(int argc, char *argv[])
{
    int status = 0;
    {
        platform::Application app(argc, argv, QStringLiteral("quizrunner"));
        status = runner::runQuizRunner();
    }
    return platform::endProcess(status);
}
