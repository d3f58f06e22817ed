// The runner's start-up up to its shown main window. Without arguments the splash time is
// left out (it is a fixed wait, not work); with --splash it is the program's own.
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
    runner::startUp(withSplash ? runner::SplashTime : std::chrono::milliseconds(0));
    bench::reportShownAndExit(*TestForm);
}
