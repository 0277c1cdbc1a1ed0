#pragma once

#include "usage/UsageHistory.h"

#include <optional>

// What the history chart of a range shows: its history, or that the read failed; neither while
// it loads.
struct ChartData {
    std::optional<UsageHistory> history;
    bool failed = false;
};
