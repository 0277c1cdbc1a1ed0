#pragma once

#include "cli/Harness.h"

#include <vector>

// The settled agent rows split by what they spent in the range shown.
struct HarnessSplit {
    // A harness under this many dollars in the range is idle, unless a session of it waits for a
    // restart.
    static constexpr double idleSpend = 1;

    std::vector<Harness> used;
    std::vector<Harness> idle;
};
