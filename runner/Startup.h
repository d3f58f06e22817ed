#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class QWidget;

namespace runner {

class THelpForm;
class TSplashForm;
class TTestForm;

// The program-wide references: the main window and the help window from start-up to the end,
// and the splash window while start-up runs (null before and after).
extern TTestForm *TestForm;
extern THelpForm *HelpForm;
extern TSplashForm *SplashForm;

// How long the splash window stays after the main and help windows are built.
inline constexpr std::chrono::milliseconds SplashTime{2000};

// The points of start-up in their order, for whoever watches it (tests).
enum class StartupStep {
    SplashCreated,
    SplashPainted,
    MainWindowCreated,
    HelpWindowCreated,
    SplashDestroyed,
    MainWindowShown,
};

// The start-up up to the event loop: the splash is made, shown and painted; the main
// window TestForm and the help window HelpForm are made hidden; the thread sleeps
// splashTime; the splash is hidden and destroyed; the main window is shown centred on the
// screen, which makes its pool. observe, when given, is told each step as it is reached.
void startUp(std::chrono::milliseconds splashTime = SplashTime, const std::function<void(StartupStep)> &observe = {});
// What the program's command line named: the test file that the main window takes as chosen,
// ready for "Запустить тест" (empty when none was named).
struct CommandLine
{
    QString testFile;
    // --journal: the journal of results for this start, over the one the settings name.
    QString journal;
};
// Reads the program's arguments (its own name first): at most one test file, and "--help".
// nullopt when they were refused (the error box told why): the program then ends.
std::optional<CommandLine> readCommandLine(const QStringList &arguments);
// The main window takes what the command line named, as if it had been chosen in its dialog.
void takeCommandLine(const CommandLine &commandLine);

// The end: destroys TestForm (releasing its pool) and HelpForm.
void shutDown();
// The whole program: startUp(), takeCommandLine(), the event loop until the main window is closed, shutDown().
int runQuizRunner(const CommandLine &commandLine = {});

} // namespace runner
