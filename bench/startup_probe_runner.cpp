// The runner's start-up: says "splash" once its splash is painted, its first paint, "built"
// once its main and help windows are made (the splash wait follows), and "shown" once its
// main window is painted. Without arguments the splash time is left out (it is a
// fixed wait, not work); with --splash it is the program's own.
#include "StartupProbe.h"

#include "Startup.h"
#include "TestUnit.h"

#include "platform/gui/Application.h"

#include <cstring>

using namespace runner;

int main(int argc, char **argv)
{
    const bool withSplash = argc > 1 && std::strcmp(argv[1], "--splash") == 0;
    platform::Application app(argc, argv, QStringLiteral("quizrunner"));
    runner::startUp(withSplash ? runner::SplashTime : std::chrono::milliseconds(0), [](runner::StartupStep step) {
        if (step == runner::StartupStep::SplashPainted)
            bench::say("splash");
        else if (step == runner::StartupStep::HelpWindowCreated)
            bench::say("built");
    });
    bench::reportShownAndExit(*TestForm);
}
