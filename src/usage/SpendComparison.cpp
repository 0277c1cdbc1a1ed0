/*
 * Settles the figures and the scale of a comparison bar in the constructor, for the other methods
 * to read.
 */
#include "usage/SpendComparison.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double floorScale = 1e-9;
}

SpendComparison::SpendComparison(std::optional<double> spend, std::optional<double> savings_) {
    if (spend && std::isfinite(*spend) && *spend >= 0)
        actual = spend;
    if (savings_ && std::isfinite(*savings_))
        savings = savings_;
    if (!actual) {
        scale = floorScale;
        return;
    }
    // Spend 10 with savings 5 gives 15 and scale 15; with savings -4 it gives 6, and the scale
    // stays 10. A sum that overflows leaves no comparison figure.
    if (savings && std::isfinite(*actual + *savings)) {
        withoutCorvane = std::max(*actual + *savings, 0.0);
        scale = std::max({*actual, *withoutCorvane, floorScale});
    } else {
        scale = std::max(*actual, floorScale);
    }
}

double SpendComparison::fraction(std::optional<double> value) const {
    // A missing value counts as 0, and the floor on the scale keeps the divisor above zero.
    const double share = value.value_or(0) / scale;
    if (std::isnan(share))
        return 0;
    return std::clamp(share, 0.0, 1.0);
}

bool SpendComparison::hasVisibleSavings() const {
    return actual && withoutCorvane && *withoutCorvane > *actual;
}

bool SpendComparison::showsMeaningfulSavings() const {
    // The spend is tested before it divides. On a spend of 10, savings of 0.6 pass and 0.4 do not.
    return actual && savings && *actual > 0 && *savings > 0 &&
           *savings / *actual >= minimumSavingsShare;
}
