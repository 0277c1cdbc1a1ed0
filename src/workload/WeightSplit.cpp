/*
 * Splits 100 percent among benchmarks by counting in steps of 5: rebalanced() hands shares() a
 * number of steps and multiplies the result back by 5, which keeps the sum exact. byShare() only
 * orders entries and changes no weight.
 */
#include "workload/WeightSplit.h"

#include <algorithm>
#include <numeric>

namespace WeightSplit {

// shares(20, {50, 30, 30}) gives exact parts 9.09, 5.45 and 5.45, cut to 9, 5 and 5; the one step
// left goes to the earlier of the two tied remainders, so 9, 6, 5.
std::vector<int> shares(int total, const std::vector<int>& weights) {
    const std::size_t n = weights.size();
    if (n == 0)
        return {};
    std::vector<double> counted(n);
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Counting at least 1 keeps the sum above zero for the division and lets a zero weight
        // take part.
        counted[i] = std::max(weights[i], 1);
        sum += counted[i];
    }
    std::vector<int> share(n);
    std::vector<double> remainder(n);
    int left = total;
    for (std::size_t i = 0; i < n; ++i) {
        // Multiplied before dividing, so exact halves stay exact.
        const double exact = counted[i] * total / sum;
        share[i] = int(exact);
        remainder[i] = exact - share[i];
        left -= share[i];
    }
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return remainder[a] > remainder[b]; });
    for (std::size_t i : order)
        if (left > 0) {
            ++share[i];
            --left;
        }
    // Moves single steps from the largest share to an empty one, leaving the total alone. It stops
    // once the largest is down to 1, so a total smaller than the number of entries leaves some at
    // zero.
    for (;;) {
        const auto empty = std::find_if(share.begin(), share.end(), [](int s) { return s <= 0; });
        if (empty == share.end())
            break;
        const auto largest = std::max_element(share.begin(), share.end());
        if (*largest < 2)
            break;
        ++*empty;
        --*largest;
    }
    return share;
}

// The kept index must lie within the list. Keeping entry 0 of {62, 30, 20} snaps it to 60; the
// other 8 steps split 5 to 3, giving 60, 25, 15.
Weights rebalanced(const Weights& weights, std::optional<int> keeping) {
    Weights out = weights;
    const int n = int(out.size());
    if (n == 0)
        return out;
    if (n == 1) {
        out[0].weight = 100;
        return out;
    }
    if (!keeping) {
        int sum = 0;
        bool positive = true;
        for (const auto& entry : out) {
            sum += entry.weight;
            positive = positive && entry.weight > 0;
        }
        if (positive && sum == 100)
            return out;
        std::vector<int> current;
        for (const auto& entry : out)
            current.push_back(entry.weight);
        const std::vector<int> steps = shares(20, current);
        for (int i = 0; i < n; ++i)
            out[i].weight = 5 * steps[i];
        return out;
    }
    const int k = *keeping;
    const int nearest = 5 * ((out[k].weight + 2) / 5);
    // The upper bound leaves 5 for each other entry: with three entries the kept one stops at 90.
    const int kept = std::min(std::max(nearest, 5), 100 - 5 * (n - 1));
    out[k].weight = kept;
    std::vector<int> others;
    for (int i = 0; i < n; ++i)
        if (i != k)
            others.push_back(out[i].weight);
    const std::vector<int> steps = shares((100 - kept) / 5, others);
    // j counts only the other entries, in the order they were collected above, so each gets its
    // own share back.
    for (int i = 0, j = 0; i < n; ++i)
        if (i != k)
            out[i].weight = 5 * steps[j++];
    return out;
}

Weights byShare(const Weights& weights) {
    Weights out = weights;
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a.weight > b.weight; });
    return out;
}

} // namespace WeightSplit
