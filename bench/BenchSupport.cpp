#include "BenchSupport.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>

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
