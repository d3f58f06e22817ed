#pragma once

#include <functional>

namespace platform {

// A uniform draw from 0 to n - 1, from a generator seeded afresh from a high-resolution
// clock before every single draw, not once per program or per run. 0 when n is 0 or less.
// std::mt19937 rather than QRandomGenerator::global(), which is seeded once by the system.
int randomIndex(int n);

// Replaces the draw, so that tests can fix the order of questions; an empty function
// restores the clock-seeded draw.
void setRandomIndexForTesting(std::function<int(int n)> draw);

} // namespace platform
