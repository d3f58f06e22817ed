#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// Every benchmark here is judged as a ratio to a baseline timed in the same run, pair by
// pair, so that a busy or slow machine moves both sides alike and the ratio still holds.
namespace bench {

// One line of the summary table printed after all benchmarks ran.
struct Figure
{
    std::string name;
    double measured = 0; // in unit
    double baseline = 0; // in unit
    std::string unit; // "ms", "us", "B/question", ...
    double ratio = 0; // measured / baseline
    double goal = 0; // the ratio to stay within; 0 when the figure has an absolute goal
    std::string goalText;
    bool met = true;
};

// Keeps the figure under its name; a later run of the same benchmark replaces an earlier
// one (the library calls a benchmark several times while it settles the iteration count).
void record(Figure figure);

// Gives the figure recorded under name an absolute goal as well: its measured value (in its
// unit) must stay at most limit; text says so in the table, e.g. "< 50 ms".
void requireAtMost(const std::string &name, double limit, std::string text);

// Seconds that f takes; whatever f returns is destroyed after the clock stopped.
template <class F>
double timeOf(F &&f)
{
    using Clock = std::chrono::steady_clock;
    if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
        const auto t0 = Clock::now();
        f();
        const auto t1 = Clock::now();
        return std::chrono::duration<double>(t1 - t0).count();
    } else {
        const auto t0 = Clock::now();
        auto result = f();
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(result);
        return std::chrono::duration<double>(t1 - t0).count();
    }
}

double median(std::vector<double> values);

// What a timed side of timePairs() gives when it times itself, for a span that starts or ends
// within it (from the Enter in a dialog, say, rather than from the click that opened it).
struct Seconds
{
    double value = 0;
};

// The seconds of one call of f: the time it gives when it gives Seconds, else its wall time.
template <class F>
double timeOrSelfTimed(F &&f)
{
    if constexpr (std::is_same_v<std::invoke_result_t<F>, Seconds>)
        return f().value;
    else
        return timeOf(f);
}

// Untimed steps around the timed calls of timePairs().
struct PairHooks
{
    // Before each timed call of the measured side, and of the baseline side.
    std::function<void()> beforeMeasured = {};
    std::function<void()> beforeBaseline = {};
    // After each timed call of either side, so that one side's leftovers (dirty pages being
    // written back, events queued for later) are not paid by the other.
    std::function<void()> settle = {};
};

// Times `measured` and `baseline` once per iteration, alternating which goes first (a side
// that gives Seconds times itself), and
// reports the measured time as the iteration time (the benchmark must use UseManualTime()).
// Adds the counters baseline_ms and ratio (median measured time over median baseline time;
// the pairs share the machine's state, so a slow spell moves both) and records the figure
// under name with the goal ratio (0: none).
template <class Measured, class Baseline>
void timePairs(benchmark::State &state, const std::string &name, double goal, Measured &&measured, Baseline &&baseline,
    const PairHooks &hooks = {})
{
    const auto run = [](const std::function<void()> &hook) {
        if (hook)
            hook();
    };
    const auto timeMeasured = [&] {
        run(hooks.beforeMeasured);
        const double t = timeOrSelfTimed(measured);
        run(hooks.settle);
        return t;
    };
    const auto timeBaseline = [&] {
        run(hooks.beforeBaseline);
        const double t = timeOrSelfTimed(baseline);
        run(hooks.settle);
        return t;
    };
    std::vector<double> times, baselines;
    bool measuredFirst = false;
    for (auto _ : state) {
        double m = 0, b = 0;
        if (measuredFirst) {
            m = timeMeasured();
            b = timeBaseline();
        } else {
            b = timeBaseline();
            m = timeMeasured();
        }
        measuredFirst = !measuredFirst;
        state.SetIterationTime(m);
        times.push_back(m);
        baselines.push_back(b);
    }
    const double b = median(baselines);
    const double ratio = b > 0 ? median(times) / b : 0;
    state.counters["baseline_ms"] = b * 1e3;
    state.counters["ratio"] = ratio;
    Figure f;
    f.name = name;
    f.measured = median(times) * 1e3;
    f.baseline = b * 1e3;
    f.unit = "ms";
    f.ratio = ratio;
    f.goal = goal;
    f.met = goal <= 0 || ratio <= goal;
    record(std::move(f));
}

// The process's resident memory in bytes (from /proc/self/statm), after giving freed heap
// pages back to the system so that only memory in use is counted.
long long residentBytes();

// The process's peak resident memory in bytes since the last resetPeakResident() (VmHWM of
// /proc/self/status); resetPeakResident() gives false where the system cannot reset it.
long long peakResidentBytes();
bool resetPeakResident();

// An X server of the benchmark's own (Xvfb, 1280 x 1024, 24 bits, 96 dpi), started at
// construction and stopped at destruction; it picks its own display number.
class XServer
{
public:
    XServer();
    ~XServer();
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    // ":N", or empty when no X server could be started (Xvfb not installed).
    const std::string &display() const { return m_display; }

private:
    void stop();

    int m_pid = 0;
    std::string m_display;
};

// Runs the benchmarks selected on the command line, then prints the table of figures.
// Returns the process exit code: 0 also when a goal is missed (a goal is a target, not a
// test); 1 only for bad arguments.
int runAll(int argc, char **argv, const char *title);

} // namespace bench
