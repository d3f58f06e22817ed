#include "platform/core/Random.h"

#include <chrono>
#include <random>

namespace platform {
namespace {

std::function<int(int)> &testDraw()
{
    static std::function<int(int)> draw;
    return draw;
}

} // namespace

int randomIndex(int n)
{
    if (testDraw())
        return testDraw()(n);
    // Nothing to draw from: 0, and the list access that follows reports the index (a
    // distribution over 0 to -1 is undefined).
    if (n <= 1)
        return 0;
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    std::mt19937 generator(static_cast<std::mt19937::result_type>(ticks ^ (ticks >> 32)));
    std::uniform_int_distribution<int> uniform(0, n - 1);
    return uniform(generator);
}

void setRandomIndexForTesting(std::function<int(int)> draw)
{
    testDraw() = std::move(draw);
}

} // namespace platform
