#pragma once

#include "cli/WorkloadDraft.h"

#include <optional>
#include <vector>

// Benchmark weights kept in whole steps of 5 that add up to 100: a moved weight keeps its value
// and the others give way in proportion to their size. Pure functions.
namespace WeightSplit {

using Weights = std::vector<WorkloadDraft::Weight>;

// The total split into whole steps in proportion to the weights (largest remainder first, ties
// to the earlier entry), each share at least one step when the total allows it.
std::vector<int> shares(int total, const std::vector<int>& weights);

// Steps of 5 that sum to 100, each at least 5 (up to 20 entries). With a kept index that entry
// keeps its weight, snapped and bounded, and the rest share what is left; without one, weights
// that are all positive and already sum to 100 come back unchanged.
Weights rebalanced(const Weights& weights, std::optional<int> keeping);

// Largest weight first; equal weights keep their order.
Weights byShare(const Weights& weights);

// The rows' re-sort after an add, a removal or a release, in milliseconds (ease in and out).
inline constexpr int reorderMilliseconds = 300;

} // namespace WeightSplit
