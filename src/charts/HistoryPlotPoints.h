#pragma once

#include <QPointF>
#include <QSizeF>
#include <optional>
#include <vector>

// Where the history plot puts its values: every line, whatever its number of days, becomes
// exactly 175 points, so a change of range morphs point by point and a year costs what a week
// does. With more days than points each sample keeps the highest day of its stretch at that
// day's x (spikes survive); with fewer, days are joined by S-curves with flat tangents.
namespace HistoryPlotPoints {

inline constexpr int sampleCount = 175;

// The plot's area in its item (top-left origin): days from `left` over `span`, the value 1 at
// `top` and 0 one point above the bottom edge.
struct Frame {
    double left = 0;
    double span = 0;
    double top = 0;
    double height = 0;

    static Frame of(const QSizeF& size, double gutter, double top);
    // Values outside 0...1 (and NaN) are drawn at the nearer edge (NaN at 0).
    double y(double value) const;
    double baseline() const { return height - 1; }
};

// The 175 points of a line. `from` shifts its first value to that day and `of` is the number of
// days the x axis spans (the line's own count by default), for a line that covers only part of
// the days.
std::vector<QPointF> sample(const std::vector<double>& values, const Frame& frame, int from = 0,
                            std::optional<int> of = std::nullopt);

// The stretch of the budget line worth drawing: from the first to the last known day, the gaps
// between filled in linearly. None with fewer than two known days.
struct BudgetRun {
    int from = 0;
    int of = 0;
    std::vector<double> values;
};
std::optional<BudgetRun> budgetRun(const std::vector<std::optional<double>>& budget);

} // namespace HistoryPlotPoints
