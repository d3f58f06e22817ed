// Start-up to the first shown main window, as a new process each time, for both programs
// against a bare Qt main window: offscreen, and on a real X server (an Xvfb of its own).
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

extern char **environ;

namespace {

QString probeDir;
// A private runtime folder for the probes, as a desktop session would give them.
QString runtimeDir;

// An X server for the xcb runs, started once; it picks its own display number.
class XServer
{
public:
    XServer()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        char *argv[] = {const_cast<char *>("Xvfb"), const_cast<char *>("-displayfd"), const_cast<char *>("3"),
            const_cast<char *>("-screen"), const_cast<char *>("0"), const_cast<char *>("1280x1024x24"),
            const_cast<char *>("-dpi"), const_cast<char *>("96"), const_cast<char *>("-nolisten"),
            const_cast<char *>("tcp"), nullptr};
        const int spawned = posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            m_pid = 0;
            close(fds[0]);
            return;
        }
        // The server writes its display number once it accepts connections.
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        while (poll(&wait, 1, 10000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            stop();
            return;
        }
        m_display = QStringLiteral(":") + QString::fromStdString(number);
    }
    ~XServer() { stop(); }
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    // Empty when no X server could be started (Xvfb not installed).
    const QString &display() const { return m_display; }

private:
    void stop()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
            m_pid = 0;
        }
    }

    pid_t m_pid = 0;
    QString m_display;
};

XServer *xServer = nullptr;

// One start of a probe on the platform given; gives the seconds until it reported its main
// window shown. The probe's end is waited for outside the clock.
double startOnce(const QString &probe, const QStringList &arguments, const QString &platform)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    env.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QString());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    if (platform == QLatin1String("xcb"))
        env.insert(QStringLiteral("DISPLAY"), xServer->display());
    process.setProcessEnvironment(env);
    // What the probe says besides "shown" (Qt's warnings) is kept for a failure report only.
    process.setProcessChannelMode(QProcess::MergedChannels);
    QByteArray said;
    bool shown = false;
    const double seconds = bench::timeOf([&] {
        process.start(QDir(probeDir).filePath(probe), arguments);
        while (!shown) {
            while (process.canReadLine()) {
                const QByteArray line = process.readLine();
                if (line.trimmed() == "shown") {
                    shown = true;
                    break;
                }
                said += line;
            }
            if (!shown && !process.waitForReadyRead(30000))
                break;
        }
    });
    process.waitForFinished(30000);
    if (!shown)
        qFatal("%s did not show its main window:\n%s%s", qPrintable(probe), said.constData(),
            process.readAll().constData());
    return seconds;
}

void BM_Startup(benchmark::State &state, const QString &probe, const QStringList &arguments, const QString &platform,
    const std::string &name, double goal)
{
    if (platform == QLatin1String("xcb") && xServer->display().isEmpty()) {
        state.SkipWithError("no X server: Xvfb is not installed (Debian package xvfb)");
        return;
    }
    bench::timePairs(
        state, name, goal, [&] { startOnce(probe, arguments, platform); },
        [&] { startOnce(QStringLiteral("startup_probe_bare"), {}, platform); });
}

void registerStartup(const char *program, const QString &probe, const QStringList &arguments, const char *platform,
    double goal, const char *what = "", int iterations = 0)
{
    if (!QFileInfo::exists(QDir(probeDir).filePath(probe)))
        return;
    const std::string name =
        std::string(program) + " start-up" + what + ", " + platform + ", against a bare QMainWindow";
    benchmark::internal::Benchmark *b = benchmark::RegisterBenchmark(
        name.c_str(), BM_Startup, probe, arguments, QString::fromLatin1(platform), name, goal);
    b->UseManualTime()->Unit(benchmark::kMillisecond);
    if (iterations > 0)
        b->Iterations(iterations);
    else
        b->MinTime(2.0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    probeDir = QCoreApplication::applicationDirPath();
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    runtimeDir = runtime.path();
    XServer server;
    xServer = &server;

    for (const char *platform : {"offscreen", "xcb"}) {
        registerStartup("quizrunner", QStringLiteral("startup_probe_runner"), {}, platform, 1.5);
        registerStartup("quizbuilder", QStringLiteral("startup_probe_editor"), {}, platform, 1.5);
    }
    // The splash wait is the program's own fixed 2000 ms; shown here for the whole picture.
    registerStartup("quizrunner", QStringLiteral("startup_probe_runner"), {QStringLiteral("--splash")}, "xcb", 0,
        " with its splash", 3);
    return bench::runAll(argc, argv, "Start-up to the first shown main window, a new process each time");
}
