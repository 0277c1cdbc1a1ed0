/*
 * Chooses round grid steps for a plot from its largest value and maps values to heights. The
 * constructor tries steps near a quarter of that value with three to five lines and keeps the
 * closest fit, which ticks and fraction then only read.
 */
#include "usage/ChartScale.h"

#include <cmath>
#include <optional>

ChartScale::ChartScale(double v) {
    if (!std::isfinite(v) || v <= 0)
        return;
    // For 100 a quarter is 25, so m is 10 and steps from 1 to 500 are tried.
    const double m = std::pow(10.0, std::floor(std::log10(v * 0.25)));
    const double tolerance = v * 1e-9;
    const double floor = v * 0.95;
    struct Pair {
        double step;
        int count;
        double distance;
    };
    std::optional<Pair> best;
    for (double magnitude : {m / 10, m, m * 10}) {
        static constexpr double small[] = {1, 2, 5};
        static constexpr double large[] = {1, 2, 2.5, 5};
        const bool isLarge = magnitude >= 10;
        const double* mantissas = isLarge ? large : small;
        const int mantissaCount = isLarge ? 4 : 3;
        for (int k = 0; k < mantissaCount; ++k) {
            const double s = mantissas[k] * magnitude;
            for (int j : {4, 3, 5}) {
                if (j * s < floor)
                    continue;
                const double distance = std::fabs(j * s - v);
                // The tolerance absorbs rounding, so that a tie goes to four lines: for 100, 5 x
                // 20 is found first and 4 x 25 replaces it.
                if (!best || distance < best->distance - tolerance ||
                    (j == 4 && std::fabs(distance - best->distance) <= tolerance &&
                     best->count != 4))
                    best = Pair{s, j, distance};
            }
        }
    }
    step = best ? best->step : m;
    count = best ? best->count : 4;
    yMax = count * step > v ? count * step : v;
}

std::vector<double> ChartScale::ticks() const {
    std::vector<double> values;
    values.reserve(count);
    for (int i = 1; i <= count; ++i)
        values.push_back(i * step);
    return values;
}

double ChartScale::fraction(double value) const {
    const double f = value / yMax;
    if (std::isnan(f) || f < 0)
        return 0;
    return f > 1 ? 1 : f;
}
