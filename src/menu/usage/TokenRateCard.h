#pragma once

#include "usage/Calendar.h"
#include "usage/HistoryRange.h"
#include "usage/Usage.h"
#include "usage/UsageHistory.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// The figures of the token-rate card: what a million tokens cost over the window and day by day,
// how much input came from cache, and what each model cost per million tokens. Pure: the card's
// view model feeds in the usage and its own hover state.
namespace TokenRateCard {

struct DayPoint {
    QString date;
    // Dollars per million tokens; 0 when it cannot be computed.
    double rate = 0;
    std::optional<double> inputTokens;
    std::optional<double> cachedInputTokens;
    std::optional<double> totalTokens;
    bool operator==(const DayPoint&) const = default;
};

// A row of the model table; its id is also its plot line's.
struct BreakdownRow {
    QString id;
    QString label;
    std::uint32_t hex = 0;
    // "42%" or an em dash.
    QString cacheText;
    // Without " / 1M", or an em dash.
    QString rateText;
    // The row has tokens in the shown period.
    bool active = false;
    bool operator==(const BreakdownRow&) const = default;
};

// Cached against uncached input tokens, for the hovered day or the whole window.
struct TokenMix {
    double cached = 0;
    double uncached = 0;
    bool forDay = false;
    bool operator==(const TokenMix&) const = default;
};

// A hover index left over from other data counts as no hover.
inline std::optional<int> shownIndex(std::optional<int> hoverIndex, std::size_t count) {
    if (hoverIndex && *hoverIndex >= 0 && std::size_t(*hoverIndex) < count)
        return hoverIndex;
    return std::nullopt;
}

std::vector<DayPoint> dailyPoints(const Usage* usage);

// Groups of the window's chart (estimated cost) that carry tokens, costliest first, for the
// hovered day or the whole window.
std::vector<BreakdownRow> breakdownRows(const UsageHistory& history, std::optional<int> hoverIndex,
                                        const QLocale& locale = QLocale());
// The 4 costliest priced models of the usage, when the chart has no group with tokens.
std::vector<BreakdownRow> fallbackBreakdownRows(const Usage& usage,
                                                const QLocale& locale = QLocale());

std::optional<TokenMix> tokenMix(const std::vector<DayPoint>& points, const Usage* usage,
                                 std::optional<int> hoverIndex);
// "Cache hit" or "Cache hit (period)"; the cached share as a percentage.
QString mixCaption(const TokenMix& mix);
QString mixShare(const TokenMix& mix, const QLocale& locale = QLocale());

// The hovered day's rate, else the window's rate text without " / 1M", else an em dash.
QString headlineRate(const std::optional<QString>& rate, const std::vector<DayPoint>& points,
                     std::optional<int> hoverIndex, const QLocale& locale = QLocale());
// The hovered day's short label, else the span of the whole window in the calendar.
QString headlineDate(const std::vector<DayPoint>& points, std::optional<int> hoverIndex,
                     const HistoryRange& range, const QDateTime& now, const Calendar& calendar);

// 30 points, or 38 once any rate text has 6 or more characters.
double rateColumnWidth(const std::vector<BreakdownRow>& rows);
double rowOpacity(const BreakdownRow& row, bool interactive,
                  const std::optional<QString>& focusedModel);

} // namespace TokenRateCard
