#pragma once

#include <vector>

// The vertical scale of a history plot: a step of 1, 2 or 5 times a power of ten (or 2.5 times
// one of at least 10), three to five grid lines, and the value at the top.
struct ChartScale {
    double step = 1;
    int count = 4;
    double yMax = 4;

    ChartScale() = default;
    // For the largest value drawn; anything not finite and above 0 gives 1, 4, 4.
    explicit ChartScale(double maxValue);

    // The grid values above zero: step, 2 step, ..., count step.
    std::vector<double> ticks() const;
    // Height of the value in the plot, 0 to 1 (NaN and negatives are 0).
    double fraction(double value) const;

    bool operator==(const ChartScale&) const = default;
};
