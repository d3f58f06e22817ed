#pragma once

#include <functional>

namespace platform {

// A uniform draw from 0 to n - 1, from a generator seeded afresh from a high-resolution
// clock at every call, as the run's rules ask. 0 when n is 0 or less.
int randomIndex(int n);

// Replaces the draw, so that tests can fix the order of questions; an empty function
// restores the clock-seeded draw.
void setRandomIndexForTesting(std::function<int(int n)> draw);

} // namespace platform
