#pragma once

#include "BenchSupport.h"

#include <QCoreApplication>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QAbstractButton;

// What the window benchmarks share: a real X server of their own, the event loop let run
// as it would before the user sees a result, and the time from a user's action to the window
// painted again.
namespace bench {

// The window system the window benchmarks run on, chosen before the application is made:
// an X server of their own (Xvfb) by default, offscreen with --offscreen or where no Xvfb is
// installed. Keeps the server running for as long as it lives.
class WindowPlatform
{
public:
    // Takes --offscreen out of the arguments.
    WindowPlatform(int &argc, char **argv);
    // "Xvfb" or "offscreen", for the table's title.
    const std::string &name() const { return m_name; }

private:
    std::unique_ptr<XServer> m_server;
    std::string m_name;
};

// Lets the windows do what an action left for the event loop (layout, repaint, deferred
// deletes).
void settleEvents();

// Waits until the window system has exposed the window (shown by its owner).
void waitExposed(QWidget &window);
// Shows the window and waits until the window system has exposed it.
void showAndWait(QWidget &window);

// The control of that object name, or the end of the benchmark when there is none.
template <class T>
T *control(QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("the window has no %s", name);
    return found;
}

// Seconds from the start of `act` until a widget for which `painted` holds has been painted
// and the event loop has nothing left that was posted meanwhile: what the user waits before
// seeing the result and being able to go on.
Seconds timeUntilPainted(const std::function<void()> &act, const std::function<bool(QWidget *)> &painted);

// A press of `opener` that shows a file dialog: once the dialog is on screen and lists the
// folder of `path`, the file's name is put into its name box (untimed) and Enter pressed. Gives the seconds from the
// Enter until a widget for which `painted` holds has been painted and posted work is done.
Seconds timeDialogEnter(QAbstractButton *opener, const QString &path, const std::function<bool(QWidget *)> &painted);

// Whether the widget is the viewport of an item view of that object name.
bool isViewportOf(QWidget *widget, const char *viewName);

} // namespace bench
