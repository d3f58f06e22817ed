#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

// The start-up probes are small programs that start the way a program does and tell the
// moments their windows are first painted: a line on standard output for each ("splash" for
// the runner's splash, "shown" for the main window). They end at once after the last, since
// the end of a program is not part of its start-up.
namespace bench {

inline void say(const char *line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Notes the first paint of any widget of one window.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QWidget &window) : m_window(window) { qApp->installEventFilter(this); }
    bool painted() const { return m_painted; }

    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && object->isWidgetType() &&
            static_cast<QWidget *>(object)->window() == &m_window)
            m_painted = true;
        return false;
    }

private:
    QWidget &m_window;
    bool m_painted = false;
};

// Waits until the shown main window has been painted (the event that brought the paint has
// been handled, and with it the flush to the window system), says "shown" and ends.
inline void reportShownAndExit(QWidget &mainWindow)
{
    const FirstPaint paint(mainWindow);
    // Waits for the window system's events, woken at least every 10 ms to look again.
    QTimer wake;
    wake.start(10);
    const QDeadlineTimer deadline(20000);
    while (!paint.painted() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (!paint.painted()) {
        say("never shown");
        _exit(1);
    }
    say("shown");
    _exit(0);
}

} // namespace bench
