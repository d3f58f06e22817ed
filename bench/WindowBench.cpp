#include "WindowBench.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cstring>
#include <optional>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Notes the first paint of a matching widget from its making on.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(std::function<bool(QWidget *)> painted) : m_matches(std::move(painted))
    {
        qApp->installEventFilter(this);
    }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    PaintWatch(const PaintWatch &) = delete;
    PaintWatch &operator=(const PaintWatch &) = delete;

    bool painted() const { return m_painted; }

    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (!m_painted && event->type() == QEvent::Paint && object->isWidgetType() &&
            m_matches(static_cast<QWidget *>(object)))
            m_painted = true;
        return false;
    }

private:
    std::function<bool(QWidget *)> m_matches;
    bool m_painted = false;
};

// The paint noted is done once the event it came with has been handled: the repaint of a
// window and its flush to the window system are one pass.
void waitPainted(const PaintWatch &watch)
{
    const QDeadlineTimer deadline(60000);
    while (!watch.painted() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (!watch.painted())
        qFatal("the window was never painted");
    QCoreApplication::sendPostedEvents();
}

void pressEnter(QWidget *widget)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

} // namespace

WindowPlatform::WindowPlatform(int &argc, char **argv)
{
    bool offscreen = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--offscreen") == 0) {
            offscreen = true;
            for (int j = i; j < argc; ++j)
                argv[j] = argv[j + 1];
            --argc;
            break;
        }
    }
    if (!offscreen) {
        m_server = std::make_unique<XServer>();
        if (m_server->display().empty()) {
            m_server.reset();
            std::fputs("no X server (Xvfb is not installed, Debian package xvfb): the windows run offscreen\n", stderr);
        }
    }
    if (m_server) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DISPLAY", QByteArray::fromStdString(m_server->display()));
        m_name = "Xvfb";
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        m_name = "offscreen";
    }
}

void settleEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void waitExposed(QWidget &window)
{
    const QDeadlineTimer deadline(10000);
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    settleEvents();
}

void showAndWait(QWidget &window)
{
    window.show();
    waitExposed(window);
}

Seconds timeUntilPainted(const std::function<void()> &act, const std::function<bool(QWidget *)> &painted)
{
    PaintWatch watch(painted);
    const Clock::time_point start = Clock::now();
    act();
    waitPainted(watch);
    return {secondsBetween(start, Clock::now())};
}

Seconds timeDialogEnter(QAbstractButton *opener, const QString &path, const std::function<bool(QWidget *)> &painted)
{
    std::optional<PaintWatch> watch;
    Clock::time_point enter;
    // Looks for the dialog from within its own event loop.
    QTimer poll;
    poll.setInterval(1);
    const QFileInfo file(path);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->windowHandle() || !dialog->windowHandle()->isExposed())
            return;
        // The user goes to the file's folder and waits for the dialog to list it.
        if (dialog->directory().absolutePath() != file.absolutePath()) {
            dialog->setDirectory(file.absolutePath());
            return;
        }
        const auto *list = dialog->findChild<QAbstractItemView *>(QStringLiteral("listView"));
        if (!list || !list->model() || list->model()->rowCount(list->rootIndex()) == 0)
            return;
        poll.stop();
        auto *nameBox = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!nameBox)
            qFatal("the file dialog has no name box");
        nameBox->setText(file.fileName());
        // The dialog as the user sees it after typing: idle, painted.
        QCoreApplication::processEvents();
        watch.emplace(painted);
        enter = Clock::now();
        pressEnter(nameBox);
    });
    poll.start();
    opener->click();
    if (!watch)
        qFatal("no file dialog was shown");
    waitPainted(*watch);
    return {secondsBetween(enter, Clock::now())};
}

bool isViewportOf(QWidget *widget, const char *viewName)
{
    const auto *view = qobject_cast<const QAbstractScrollArea *>(widget->parentWidget());
    return view && view->viewport() == widget && view->objectName() == QLatin1String(viewName);
}

} // namespace bench
