#include "Startup.h"

#include "HelpUnit.h"
#include "SplashUnit.h"
#include "TestUnit.h"
#ifdef QUIZ_JOURNAL
#include "JournalUnit.h"
#endif

#include "platform/gui/Application.h"
#include "platform/gui/CommandLine.h"
#include "platform/gui/Glyph.h"
#include "platform/gui/WindowPlace.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QIcon>
#include <QThread>
#include <QWindow>

namespace runner {

TTestForm *TestForm = nullptr;
THelpForm *HelpForm = nullptr;
TSplashForm *SplashForm = nullptr;

namespace {

void notify(const std::function<void(StartupStep)> &observe, StartupStep step)
{
    if (observe)
        observe(step);
}

// No event loop runs yet: wait until the window system has mapped the splash, so that the
// repaint reaches the screen (the same wait QSplashScreen makes).
void paintNow(QWidget *window)
{
    const QDeadlineTimer deadline(1000);
    const auto waiting = [window] { return window->windowHandle() && !window->windowHandle()->isExposed(); };
    while (waiting() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        // Looked at again before sleeping: the events just handled have often exposed it.
        if (waiting())
            QThread::msleep(1);
    }
    window->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

void startUp(std::chrono::milliseconds splashTime, const std::function<void(StartupStep)> &observe)
{
    // The program's icon, for the help window, which has none of its own.
    QApplication::setWindowIcon(platform::glyph(QStringLiteral(":/runner/icons/quizrunner")));

    // Without an owner, so that it never counts as the program's main window.
    SplashForm = new TSplashForm;
    notify(observe, StartupStep::SplashCreated);
    SplashForm->applyColourKey();
    platform::centreOnScreen(SplashForm);
    SplashForm->show();
    SplashForm->raise();
    paintNow(SplashForm);
    notify(observe, StartupStep::SplashPainted);

    TestForm = new TTestForm;
    notify(observe, StartupStep::MainWindowCreated);
    HelpForm = new THelpForm;
    notify(observe, StartupStep::HelpWindowCreated);

    QThread::msleep(static_cast<unsigned long>(splashTime.count()));

    SplashForm->hide();
    delete SplashForm;
    SplashForm = nullptr;
    notify(observe, StartupStep::SplashDestroyed);

    platform::centreOnScreen(TestForm);
    TestForm->show();
    notify(observe, StartupStep::MainWindowShown);
}

std::optional<CommandLine> readCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Тестирование по файлу теста (.tst)."));
    parser.addPositionalArgument(QStringLiteral("файл"),
        QStringLiteral("Файл теста: он выбран, как в окне открытия, и тест запускается кнопкой «Запустить тест»."),
        QStringLiteral("[файл]"));
#ifdef QUIZ_JOURNAL
    const QCommandLineOption journalOption(QStringLiteral("journal"),
        QStringLiteral("Журнал результатов для этого запуска, вместо заданного в настройках: "
                       "«sqlite:ПУТЬ» или «postgresql://пользователь@сервер/база»."),
        QStringLiteral("адрес"));
    parser.addOption(journalOption);
#endif
    if (!platform::readCommandLine(parser, arguments))
        return std::nullopt;

    CommandLine commandLine;
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        platform::showErrorBox(QStringLiteral("Укажите не больше одного файла теста."));
        return std::nullopt;
    }
    if (!files.isEmpty())
        commandLine.testFile = platform::commandLineFile(files.constFirst());
#ifdef QUIZ_JOURNAL
    commandLine.journal = parser.value(journalOption);
#endif
    return commandLine;
}

void takeCommandLine(const CommandLine &commandLine)
{
    if (!commandLine.testFile.isEmpty())
        TestForm->chooseFile(commandLine.testFile);
}

void shutDown()
{
    delete TestForm;
    TestForm = nullptr;
    delete HelpForm;
    HelpForm = nullptr;
}

int runQuizRunner(const CommandLine &commandLine)
{
    startUp();
#ifdef QUIZ_JOURNAL
    connectJournal(TestForm, commandLine.journal);
#endif
    takeCommandLine(commandLine);
    const int status = QApplication::exec();
    shutDown();
    return status;
}

} // namespace runner
