/*
 * Works out widths for pills and the detail card from the measured width of their texts. Both
 * pillWidth() and detailCardWidth() go through measured(), which uses the installed measurer or,
 * when none is set, the application font. The measurer is the only shared state; a change to it
 * affects later measurements only.
 */
#include "usage/RowLayout.h"

#include "usage/HistoryFormat.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// Sizes are in points, which the views draw one to a pixel (their fonts take pixel sizes).
double fontWidth(const QString& text, double size, QFont::Weight weight) {
    QFont font = QGuiApplication::font();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Converts a pixel size to the point size that renders as that many pixels: 10 at 96 dots per
    // inch becomes 7.5 points.
    font.setPointSizeF(size * 72.0 / (screen ? screen->logicalDotsPerInchY() : 96.0));
    font.setWeight(weight);
    return QFontMetricsF(font).horizontalAdvance(text);
}

std::mutex measurerLock;
RowLayout::TextMeasurer current;

} // namespace

namespace RowLayout {

double wholePoints(double width) {
    // Rounds up, since a width rounded down would be narrower than its text.
    return std::ceil(width);
}

double measured(const QString& text, double size, QFont::Weight weight) {
    if (text.isEmpty())
        return 0;
    TextMeasurer measurer;
    {
        std::lock_guard guard(measurerLock);
        // Copied under the lock and called after it is released, so a measurer may itself call
        // into RowLayout without deadlock.
        measurer = current;
    }
    return wholePoints(measurer ? measurer(text, size, weight) : fontWidth(text, size, weight));
}

double pillWidth(const QString& text, const QString& beside, const QString& under) {
    const double wanted = measured(text, 10, QFont::Normal) + 2;
    // The trailing column is as wide as its widest line: a long name must stop short of the
    // token count under a narrow spend, never run over it.
    const double column =
        std::max(measured(beside, 12, QFont::Medium), measured(under, 10, QFont::Normal));
    // With a trailing column of 60 there is room for 211 - 60 - 13 = 138, so a pill wanting 150
    // gets 138. A column over 198 leaves a negative room, which becomes 0.
    const double available = 211 - column - 13;
    return available >= 0 ? std::min({wanted, 190.0, available}) : 0;
}

// Returns the previous measurer so that a caller can put it back; an empty one restores font
// measuring.
TextMeasurer setTextMeasurer(TextMeasurer measurer) {
    std::lock_guard guard(measurerLock);
    std::swap(current, measurer);
    return measurer;
}

double
detailCardWidth(const std::optional<UsageHistory>& history, HistoryMetric metric,
                const std::vector<std::pair<HarnessModelBreakdown, HistoryMetric>>& breakdowns) {
    // Grows from the minimum to the widest row and is capped at the end, so a long label cannot
    // push the card past its maximum.
    double width = detailCardMinWidth;
    if (history && history->mode == UsageHistory::Mode::single) {
        const std::vector<UsageHistory::Group> groups = history->ranked(metric);
        std::vector<double> values;
        for (const UsageHistory::Group& g : groups)
            values.push_back(g.value(metric));
        // Formatted as one list, so the widths are those of the legend's own texts. The loop stops
        // at the shorter list.
        const std::vector<QString> amounts = HistoryFormat::legendAmounts(metric, values);
        for (std::size_t i = 0; i < std::min(groups.size(), amounts.size()); ++i) {
            const bool other = groups[i].isOther && !history->members.empty();
            // A label of 60 and an amount of 40 need 60 + 187 + 40 = 287; a collected group whose
            // member count is 12 wide adds 12 + 5, giving 304.
            double row = measured(other ? QStringLiteral("Other") : groups[i].shortLabel(), 11,
                                  QFont::Normal) +
                         187 + measured(amounts[i], 11, QFont::Medium);
            if (other)
                row += measured(QString::number(history->members.size()), 10, QFont::Normal) + 5;
            width = std::max(width, row);
        }
    }
    // Each breakdown brings its own metric, which may differ from that of the history above.
    for (const auto& [breakdown, breakdownMetric] : breakdowns)
        for (const HarnessModelBreakdown::Row& row : breakdown.rows)
            width = std::max(width, measured(row.label, 10, QFont::Normal) + 88 +
                                        measured(HistoryFormat::amount(breakdownMetric, row.value),
                                                 10, QFont::Normal));
    return std::min(width, detailCardMaxWidth);
}

} // namespace RowLayout
