#pragma once

#include "companion/Companion.h"

// The panel's row getters, kept until the model announces a change or the few unannounced
// inputs they read (the current range's key, the stale totals, the held layout) move.
struct Companion::RowsMemo {
    std::uint64_t generation = 0;
    Key key = 0;
    std::set<Key> staleTotals;
    std::optional<HarnessLayout> held;

    std::optional<bool> loading;
    std::optional<std::vector<Harness>> sorted;
    std::optional<std::optional<HarnessSplit>> split;
    std::optional<HarnessRows> rows;
    std::optional<SpendRows> spendRows;
    std::optional<std::optional<AISpend::Source>> rest;
    std::optional<std::optional<HarnessLayout>> layout;
};
