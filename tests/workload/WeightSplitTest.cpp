/*
 * Checks how weights are split into whole steps and kept at a total of 100. Shares deals a number
 * of steps out in proportion to the weights; rebalanced gives results that match dealing out 20
 * steps of 5, holding one row fixed if asked; byShare orders the rows. Tables fix the rounding
 * cases, and a sweep over list sizes, rows and values then checks the rules that must hold after a
 * move.
 */
#include "workload/WeightSplit.h"

#include <gtest/gtest.h>
#include <numeric>

namespace {

// Entries get the ids a, b, c and so on, so a result that swapped two rows of equal weight would
// still be noticed.
WeightSplit::Weights weights(const std::vector<int>& values) {
    WeightSplit::Weights out;
    char id = 'a';
    for (int value : values)
        out.push_back({QString(QChar(id++)), value});
    return out;
}

std::vector<int> values(const WeightSplit::Weights& list) {
    std::vector<int> out;
    for (const auto& entry : list)
        out.push_back(entry.weight);
    return out;
}

TEST(WeightSplit, SharesSplitByLargestRemainderAndLiftEmptyShares) {
    struct Case {
        int total;
        std::vector<int> weights;
        std::vector<int> expected;
    } cases[] = {
        {20, {50, 30}, {13, 7}}, // remainders tie at 0.5: the first takes the step
        {20, {0, 100}, {1, 19}}, // the 0 counts as 1, then is lifted from the largest
        {10, {34, 33}, {5, 5}},  // 5.07 and 4.93: the second has the larger remainder
        {8, {30, 30}, {4, 4}},
        {2, {1, 1, 1}, {1, 1, 0}}, // fewer steps than entries: lifting stops at shares of 1
        {20, {}, {}},
    };
    for (const Case& c : cases) {
        const auto got = WeightSplit::shares(c.total, c.weights);
        EXPECT_EQ(got, c.expected) << c.total;
        // With no weights there is nobody to take the steps, so the sum is 0 and not the total.
        if (!c.weights.empty()) {
            EXPECT_EQ(std::accumulate(got.begin(), got.end(), 0), c.total);
        }
    }
}

TEST(WeightSplit, RebalancedKeepsStepsOfFiveSummingToAHundred) {
    struct Case {
        std::vector<int> in;
        // The index of the row whose weight is held, after rounding and bounding; the others split
        // what it leaves. In {60, 30, 30} row 0 keeps 60, and the remaining 40 is 8 steps, 4 for
        // each.
        std::optional<int> keeping;
        std::vector<int> expected;
    } cases[] = {
        {{50, 30}, std::nullopt, {65, 35}},
        {{0, 100}, std::nullopt, {5, 95}},
        {{33, 33, 34}, std::nullopt, {33, 33, 34}}, // positive and summing to 100: as they are
        {{40, 60}, std::nullopt, {40, 60}},
        {{60, 30, 30}, 0, {60, 20, 20}},
        {{34, 50, 33}, 1, {25, 50, 25}},
        {{97, 30, 30}, 0, {90, 5, 5}},   // 95, bounded to leave 5 for each other
        {{2, 50, 50}, 0, {5, 50, 45}},   // 2 rounds to 0 and is raised to 5
        {{12, 50, 50}, 0, {10, 45, 45}}, // remainder 2 rounds down
        {{13, 50, 50}, 0, {15, 45, 40}}, // remainder 3 rounds up
        {{40}, std::nullopt, {100}},
        {{40}, 0, {100}},
        {{}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        const WeightSplit::Weights in = weights(c.in);
        const auto out = WeightSplit::rebalanced(in, c.keeping);
        EXPECT_EQ(values(out), c.expected);
        for (std::size_t i = 0; i < out.size(); ++i)
            EXPECT_EQ(out[i].benchmark, in[i].benchmark); // order and ids untouched
    }
}

TEST(WeightSplit, EveryMoveOfAnyRowKeepsTheInvariant) {
    // Twenty rows is the most that can work: at 5 each they already use up the 100.
    for (int n = 2; n <= 20; ++n)
        for (int row = 0; row < n; ++row)
            for (int v = 0; v <= 100; v += 7) {
                // All weights start at 0, each counting as 1, so the list starts as an even split;
                // three rows give 35, 35 and 30. Every id is the same, so the moved row can be
                // told only by its index.
                WeightSplit::Weights list = WeightSplit::rebalanced(
                    WeightSplit::Weights(std::size_t(n), {QStringLiteral("x"), 0}), std::nullopt);
                list[row].weight = v;
                const auto out = WeightSplit::rebalanced(list, row);
                int sum = 0;
                for (const auto& entry : out) {
                    EXPECT_EQ(entry.weight % 5, 0);
                    EXPECT_GE(entry.weight, 5);
                    sum += entry.weight;
                }
                EXPECT_EQ(sum, 100) << n << " " << row << " " << v;
            }
}

TEST(WeightSplit, ByShareIsStableLargestFirst) {
    // a and c tie at 35, so a must stay ahead of c as it was.
    const WeightSplit::Weights in = {{"a", 35}, {"b", 65}, {"c", 35}};
    const auto out = WeightSplit::byShare(in);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].benchmark, "b");
    EXPECT_EQ(out[1].benchmark, "a");
    EXPECT_EQ(out[2].benchmark, "c");
}

} // namespace
