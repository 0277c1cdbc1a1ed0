/*
 * Pure arithmetic from pointer position to fraction to weight.
 */
#include "workload/WeightRow.h"

#include <algorithm>
#include <cmath>

namespace WeightRow {

double fraction(double x, double width) {
    const double f = x / width;
    return std::isnan(f) ? 0 : std::clamp(f, 0.0, 1.0);
}

// 0.12 is 2.4 steps, so 2 steps and 10; 0.01 rounds to 0 steps and is raised to 5.
int weight(double fraction) {
    const int steps = int(std::round(fraction * 100 / 5));
    return std::clamp(steps * 5, 5, 100);
}

int adjusted(int value, int delta) {
    return std::clamp(value + delta, 5, 100);
}

} // namespace WeightRow
