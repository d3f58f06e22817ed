#include "BenchSupport.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

extern char **environ;

namespace bench {
namespace {

// Keeps the order in which figures first appeared, which is the order the benchmarks ran.
struct Table
{
    std::vector<std::string> order;
    std::map<std::string, Figure> figures;
};

Table &table()
{
    static Table t;
    return t;
}

std::string number(double v)
{
    char buf[64];
    if (v >= 100)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else if (v >= 10)
        std::snprintf(buf, sizeof buf, "%.1f", v);
    else
        std::snprintf(buf, sizeof buf, "%.3g", v);
    return buf;
}

} // namespace

void record(Figure figure)
{
    Table &t = table();
    if (!t.figures.count(figure.name))
        t.order.push_back(figure.name);
    t.figures[figure.name] = std::move(figure);
}

void requireAtMost(const std::string &name, double limit, std::string text)
{
    auto it = table().figures.find(name);
    if (it == table().figures.end())
        return;
    Figure &f = it->second;
    const bool ratioMet = f.goal <= 0 || f.ratio <= f.goal;
    f.goalText = f.goal > 0 ? text + ", ≤ " + number(f.goal) + "×" : std::move(text);
    f.met = ratioMet && f.measured <= limit;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto mid = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), mid, values.end());
    return *mid;
}

long long residentBytes()
{
    malloc_trim(0);
    long long size = 0, resident = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

long long peakResidentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6)) * 1024;
    }
    return 0;
}

bool resetPeakResident()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

XServer::XServer()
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
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return;
    }
    m_pid = pid;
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
    m_display = ":" + number;
}

XServer::~XServer()
{
    stop();
}

void XServer::stop()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
        m_pid = 0;
    }
}

int runAll(int argc, char **argv, const char *title)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const Table &t = table();
    if (t.order.empty())
        return 0;
    std::printf("\n%s\n\n", title);
    std::printf("| Benchmark | Measured | Baseline | Ratio | Goal | Met |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const std::string &name : t.order) {
        const Figure &f = t.figures.at(name);
        const bool hasGoal = !f.goalText.empty() || f.goal > 0;
        const std::string goal = !f.goalText.empty() ? f.goalText : f.goal > 0 ? "≤ " + number(f.goal) + "×" : "—";
        char ratio[32];
        std::snprintf(ratio, sizeof ratio, "%.2f×", f.ratio);
        std::printf("| %s | %s %s | %s %s | %s | %s | %s |\n", f.name.c_str(), number(f.measured).c_str(),
            f.unit.c_str(), number(f.baseline).c_str(), f.unit.c_str(), ratio, goal.c_str(),
            !hasGoal ? "—"
            : f.met  ? "yes"
                     : "**no**");
    }
    std::fflush(stdout);
    return 0;
}

} // namespace bench
