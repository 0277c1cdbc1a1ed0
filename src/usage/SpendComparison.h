#pragma once

#include <optional>

// A window's spend set against what it would have cost without the service (spend plus
// savings), for the comparison bar of the usage header.
struct SpendComparison {
    static constexpr double minimumSavingsShare = 0.05;

    std::optional<double> actual;
    // May be negative.
    std::optional<double> savings;
    std::optional<double> withoutCorvane;
    // Full width of the bar; never below 1e-9.
    double scale = 1e-9;

    SpendComparison(std::optional<double> spend, std::optional<double> savings);

    // The value's share of the scale, clamped to 0...1 (NaN gives 0).
    double fraction(std::optional<double> value) const;
    bool hasVisibleSavings() const;
    // Savings of at least 5% of the actual spend (not of the spend without the service).
    bool showsMeaningfulSavings() const;
};
