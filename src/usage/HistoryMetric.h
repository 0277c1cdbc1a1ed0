#pragma once

#include <QString>
#include <array>
#include <optional>

// What a history chart shows: money or tokens.
enum class HistoryMetric { cost, tokens };

namespace HistoryMetrics {

inline constexpr std::array<HistoryMetric, 2> allCases{HistoryMetric::cost, HistoryMetric::tokens};

// "cost" / "tokens"; also the metric's id.
inline QString rawValue(HistoryMetric metric) {
    return metric == HistoryMetric::cost ? QStringLiteral("cost") : QStringLiteral("tokens");
}

// "$" / "Tok".
inline QString label(HistoryMetric metric) {
    return metric == HistoryMetric::cost ? QStringLiteral("$") : QStringLiteral("Tok");
}

// Exact match of the raw value; anything else (also "Cost") is none.
inline std::optional<HistoryMetric> fromRawValue(const QString& raw) {
    if (raw == QLatin1String("cost"))
        return HistoryMetric::cost;
    if (raw == QLatin1String("tokens"))
        return HistoryMetric::tokens;
    return std::nullopt;
}

} // namespace HistoryMetrics
