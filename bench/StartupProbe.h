#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

// The start-up probes are small programs that start the way a program does and tell the
// moment their main window is on screen: the line "shown" on standard output. They end at
// once after it, since the end of a program is not part of its start-up.
namespace bench {

inline void reportShownAndExit(QWidget &mainWindow)
{
    const auto exposed = [&mainWindow] { return mainWindow.windowHandle() && mainWindow.windowHandle()->isExposed(); };
    // Waits for the window system's events, woken at least every 10 ms to look again.
    QTimer wake;
    wake.start(10);
    const QDeadlineTimer deadline(20000);
    while (!exposed() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (!exposed()) {
        std::fputs("never shown\n", stdout);
        std::fflush(stdout);
        _exit(1);
    }
    // The exposed window is painted by the events that follow its exposure.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    std::fputs("shown\n", stdout);
    std::fflush(stdout);
    _exit(0);
}

} // namespace bench
