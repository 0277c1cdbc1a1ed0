#pragma once

#include "usage/AISpend.h"
#include "usage/SpendRow.h"

#include <optional>
#include <vector>

// The panel's list of where the range's money went: harness and spend-source rows shown, and
// the folded group of the others when it holds at least two.
struct SpendRows {
    using Row = SpendRow<AISpend::Source>;

    std::vector<Row> shown;
    std::optional<std::vector<Row>> folded;
};
