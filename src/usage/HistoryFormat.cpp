/*
 * Formats chart numbers as text, with tokens and money taking separate paths. Axis labels are
 * built here from a scaled number, a few digits and a unit suffix, without a locale. The other
 * texts take the caller's locale and leave the final formatting to the Wire helpers; legendAmounts
 * first settles the cents so that the parts agree with their total.
 */
#include "usage/HistoryFormat.h"

#include "usage/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace {

// Fixed-point text with a point whatever the process locale, then trailing zeros (and a bare
// point) dropped: 1.50 -> 1.5, 25.0 -> 25.
QString trimmed(double value, int digits) {
    // Large enough for the longest finite double in fixed notation: 309 digits before the point,
    // plus a sign, the point and the two decimals used here.
    char buffer[400];
    auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, digits);
    if (error != std::errc())
        return QString::number(value, 'f', digits);
    std::string text(buffer, end);
    // Only text with a point is trimmed; otherwise 100 written with no decimals would shrink to 1.
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    return QString::fromStdString(text);
}

// Keeps about three significant digits: 1.25, 12.5, 125.
int axisDigits(double value) {
    if (value >= 100)
        return 0;
    if (value >= 10)
        return 1;
    return 2;
}

// The digits follow the scaled number, not the raw one: 12,500 over 1e3 is 12.5, gets one decimal
// and reads 12.5K.
QString unitText(double value, double unit, const char* suffix) {
    const double quotient = value / unit;
    return trimmed(quotient, axisDigits(quotient)) + QLatin1String(suffix);
}

} // namespace

namespace HistoryFormat {

QString axis(HistoryMetric metric, double value) {
    if (metric == HistoryMetric::tokens) {
        if (value >= 1e9)
            return unitText(value, 1e9, "B");
        if (value >= 1e6)
            return unitText(value, 1e6, "M");
        if (value >= 1e3)
            return unitText(value, 1e3, "K");
        return trimmed(value, 0);
    }
    if (value >= 1e3)
        return QStringLiteral("$") + unitText(value, 1e3, "K");
    return QStringLiteral("$") + trimmed(value, axisDigits(value));
}

QString exact(HistoryMetric metric, double value, const QLocale& locale) {
    if (metric == HistoryMetric::tokens)
        return Wire::compactCount(value, locale);
    return Wire::money(value, locale);
}

QString amount(HistoryMetric metric, double value, const QLocale& locale) {
    if (metric == HistoryMetric::tokens)
        return Wire::compactCount(value, locale);
    // A non-finite cost has no dollar amount to round; it reads as unavailable like elsewhere.
    if (!std::isfinite(value))
        return Wire::unavailable;
    return Wire::currency(value, value < 10 ? 2 : 0, locale);
}

std::vector<QString> legendAmounts(HistoryMetric metric, const std::vector<double>& values,
                                   const QLocale& locale) {
    std::vector<QString> texts;
    texts.reserve(values.size());
    if (metric == HistoryMetric::tokens) {
        for (double value : values)
            texts.push_back(Wire::compactCount(value, locale));
        return texts;
    }
    // Works in cents. For 0.104, 0.207 and 0.309 the cents are 10.4, 20.7 and 30.9, which sum to
    // 62, while their floors sum to 60. The two missing cents go to the largest fractions, 0.9 and
    // 0.7, giving 0.10, 0.21 and 0.31.
    const std::size_t n = values.size();
    std::vector<double> cents(n), floors(n);
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Negative and NaN count as nothing; so does infinity, which cannot be balanced.
        const double value = values[i];
        cents[i] = (std::isfinite(value) && value > 0) ? value * 100 : 0;
        floors[i] = std::floor(cents[i]);
        sum += cents[i];
    }
    const double total = std::round(sum);
    const double floorSum = std::accumulate(floors.begin(), floors.end(), 0.0);
    auto remainder = static_cast<std::int64_t>(total - floorSum);
    // Sorts positions, not values, so the amounts stay in the caller's order.
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return cents[a] - floors[a] > cents[b] - floors[b];
    });
    // One cent per position is enough, because the fractions cut off by the floors are each below
    // one and their rounded sum cannot exceed the number of values.
    for (std::size_t position : order) {
        if (remainder <= 0)
            break;
        floors[position] += 1;
        --remainder;
    }
    for (std::size_t i = 0; i < n; ++i) {
        // Infinity was counted as zero above, so it is caught here to avoid showing it as a zero
        // amount. Negative values and NaN do show as zero.
        if (std::isinf(values[i]) && values[i] > 0)
            texts.push_back(Wire::unavailable);
        else
            texts.push_back(Wire::money(floors[i] / 100, locale));
    }
    return texts;
}

} // namespace HistoryFormat
