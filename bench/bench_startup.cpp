// Start-up to the first paint, as a new process each time, for both programs against a bare
// Qt main window with one label: offscreen, and on a real X server (an Xvfb of its own).
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <chrono>
#include <cstring>
#include <string>

namespace {

QString probeDir;
// A private runtime folder for the probes, as a desktop session would give them.
QString runtimeDir;

bench::XServer *xServer = nullptr;

// One start of a probe on the platform given; gives the seconds from `from` (the start of
// the process when empty) until it said `mark` (the first paint of the window it names). The
// probe's end is waited for outside the clock.
bench::Seconds startOnce(const QString &probe, const QStringList &arguments, const QString &platform,
    const QByteArray &mark, const QByteArray &from = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    env.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QString());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    if (platform == QLatin1String("xcb"))
        env.insert(QStringLiteral("DISPLAY"), QString::fromStdString(xServer->display()));
    process.setProcessEnvironment(env);
    // What the probe says besides its marks (Qt's warnings) is kept for a failure report only.
    process.setProcessChannelMode(QProcess::MergedChannels);
    QByteArray said;
    bool reached = false;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    Clock::time_point begin = start, end = start;
    process.start(QDir(probeDir).filePath(probe), arguments);
    while (!reached) {
        while (process.canReadLine()) {
            const QByteArray line = process.readLine().trimmed();
            if (!from.isEmpty() && line == from) {
                begin = Clock::now();
            } else if (line == mark) {
                end = Clock::now();
                reached = true;
                break;
            } else {
                said += line + '\n';
            }
        }
        if (!reached && !process.waitForReadyRead(30000))
            break;
    }
    process.waitForFinished(30000);
    if (!reached)
        qFatal("%s did not say %s:\n%s%s", qPrintable(probe), mark.constData(), said.constData(),
            process.readAll().constData());
    return {std::chrono::duration<double>(end - begin).count()};
}

void BM_Startup(benchmark::State &state, const QString &probe, const QStringList &arguments, const QByteArray &mark,
    const QByteArray &from, const QString &platform, const std::string &name, double goal)
{
    if (platform == QLatin1String("xcb") && xServer->display().empty()) {
        state.SkipWithError("no X server: Xvfb is not installed (Debian package xvfb)");
        return;
    }
    bench::timePairs(
        state, name, goal, [&] { return startOnce(probe, arguments, platform, mark, from); },
        [&] { return startOnce(QStringLiteral("startup_probe_bare"), {}, platform, "shown"); });
    if (goal > 0)
        bench::requireAtMost(name, 100, "< 100 ms");
}

struct Start
{
    const char *program;
    const char *probe;
    const char *what; // which paint, e.g. "first paint (its splash)"
    const char *mark; // what the probe says then
    const char *from = ""; // what it said when the clock starts; its start when empty
    QStringList arguments = {};
};

void registerStartup(const Start &start, const char *platform, double goal, int iterations = 0)
{
    const QString probe = QString::fromLatin1(start.probe);
    if (!QFileInfo::exists(QDir(probeDir).filePath(probe)))
        return;
    const std::string shownOn = std::strcmp(platform, "xcb") == 0 ? "Xvfb" : platform;
    const std::string name =
        std::string(start.program) + " " + start.what + ", " + shownOn + ", against a bare QMainWindow with one QLabel";
    benchmark::internal::Benchmark *b = benchmark::RegisterBenchmark(name.c_str(), BM_Startup, probe, start.arguments,
        QByteArray(start.mark), QByteArray(start.from), QString::fromLatin1(platform), name, goal);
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
    bench::XServer server;
    xServer = &server;

    const Start editor{"quizbuilder", "startup_probe_editor", "first paint (its main window)", "shown"};
    const Start splash{"quizrunner", "startup_probe_runner", "first paint (its splash)", "splash"};
    // The main window is shown after the splash wait; it is timed from the end of the wait.
    const Start runnerMain{
        "quizrunner", "startup_probe_runner", "main window painted after the 2000 ms wait", "shown", "built"};
    const Start runnerWhole{
        "quizrunner", "startup_probe_runner", "start to main window painted, the 2000 ms wait left out", "shown"};
    // The goals hold in a real X server; offscreen, where nothing reaches a screen, is shown
    // for the trend. A start on the X server takes a few times longer and varies more: a
    // fixed 20 pairs each keep the median steady.
    for (const char *platform : {"offscreen", "xcb"}) {
        const bool real = std::strcmp(platform, "xcb") == 0;
        const double goal = real ? 1.3 : 0;
        const int pairs = real ? 20 : 0;
        registerStartup(editor, platform, goal, pairs);
        registerStartup(splash, platform, goal, pairs);
        registerStartup(runnerMain, platform, goal, pairs);
        registerStartup(runnerWhole, platform, 0, pairs);
    }
    // The splash wait is the program's own fixed 2000 ms; shown here for the whole picture.
    registerStartup({"quizrunner", "startup_probe_runner", "start to main window painted with its 2000 ms splash",
                        "shown", "", {QStringLiteral("--splash")}},
        "xcb", 0, 3);
    return bench::runAll(argc, argv, "Start-up to the first paint of each window, a new process each time");
}
