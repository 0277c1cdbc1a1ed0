/*
 * Computes the geometry and series of the token-rate plot. lines() picks the models worth a line
 * and works out their daily rates, scale() finds one scale for them and the total, and plotModel()
 * turns both into fractions of that scale. x() places the days, and nearest() searches those same
 * positions, so the pointer and the drawing agree. All series are indexed by day point.
 */
#include "menu/usage/TokenRatePlot.h"

#include "usage/HistoryFormat.h"
#include "usage/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace TokenRatePlot {

namespace {

double sum(const std::vector<double>& values) {
    return std::accumulate(values.begin(), values.end(), 0.0);
}

// The 4 leaves 2 on either side of the days; x() adds the left 2 after the gutter.
double plotWidth(double width) {
    return width - gutter - 4;
}

} // namespace

std::vector<Line> lines(const std::vector<TokenRateCard::DayPoint>& points,
                        const UsageHistory* history) {
    std::vector<Line> out;
    if (!history)
        return out;
    const std::vector<double>& totals = history->total(HistoryMetric::tokens);
    const double all = sum(totals);
    std::vector<const UsageHistory::Group*> selected;
    // A model needs at least 5% of the window's tokens: 50,000 out of 1,000,000. With a total of 0
    // every group would pass the test, so that case goes to the fallback below.
    if (all > 0)
        for (const UsageHistory::Group& group : history->groups)
            if (sum(group.tokensByDay) >= 0.05 * all)
                selected.push_back(&group);
    // With no group over the threshold, the first three in the history's order are tried.
    if (selected.empty())
        for (std::size_t i = 0; i < history->groups.size() && i < 3; ++i)
            selected.push_back(&history->groups[i]);

    const std::size_t n = points.size();
    for (const UsageHistory::Group* group : selected) {
        // Rates are stored by point index, so a group whose days do not match the points in number
        // cannot be placed.
        if (group->spendByDay.size() != n || group->tokensByDay.size() != n)
            continue;
        Line line{group->id, group->lineHex(), std::vector<double>(n, 0.0)};
        for (std::size_t i = 0; i < n; ++i) {
            const double cost = group->spendByDay[i];
            const double tokens = group->tokensByDay[i];
            if (!std::isfinite(cost) || cost < 0 || !std::isfinite(tokens) || tokens <= 0)
                continue;
            const double dayTotal = i < totals.size() ? totals[i] : 0;
            // On a day of 500,000 tokens, a model with 4,000 is under the 1% mark of 5,000 and
            // stays at 0. A handful of tokens could otherwise give an extreme rate and stretch the
            // scale.
            if (dayTotal > 0 && tokens < 0.01 * dayTotal)
                continue;
            const double rate = cost / (tokens / 1'000'000);
            line.rates[i] = std::isfinite(rate) ? rate : 0;
        }
        // A model without any positive rate gets no line, though it may still have a row in the
        // table.
        if (std::any_of(line.rates.begin(), line.rates.end(), [](double v) { return v > 0; }))
            out.push_back(std::move(line));
    }
    return out;
}

// The total and the model lines share one maximum, so their heights can be compared directly.
ChartScale scale(const std::vector<TokenRateCard::DayPoint>& points,
                 const std::vector<Line>& lines) {
    double top = 0;
    for (const auto& p : points)
        top = std::max(top, p.rate);
    for (const Line& line : lines)
        for (double v : line.rates)
            top = std::max(top, v);
    return ChartScale(top);
}

// The focused row may belong to a model that has no line; the plot then has no focus at all.
std::optional<QString> focused(const std::vector<Line>& lines,
                               const std::optional<QString>& focusedModel) {
    if (focusedModel && std::any_of(lines.begin(), lines.end(),
                                    [&](const Line& l) { return l.id == *focusedModel; }))
        return focusedModel;
    return std::nullopt;
}

std::vector<Line> drawOrder(std::vector<Line> lines, const std::optional<QString>& focused) {
    // Moves the focused line to the end and keeps the others in order. The vector is a copy, so
    // the caller's order is untouched.
    if (focused)
        std::stable_partition(lines.begin(), lines.end(),
                              [&](const Line& l) { return l.id != *focused; });
    return lines;
}

HistoryPlotModel plotModel(const std::vector<TokenRateCard::DayPoint>& points,
                           const std::vector<Line>& lines, const ChartScale& scale,
                           const std::optional<QString>& focused) {
    HistoryPlotModel model;
    for (const Line& line : drawOrder(lines, focused)) {
        HistoryPlotModel::Series series{line.id, line.hex, {}};
        for (double rate : line.rates)
            series.values.push_back(scale.fraction(rate));
        model.series.push_back(std::move(series));
    }
    for (const TokenRateCard::DayPoint& point : points)
        model.total.push_back(scale.fraction(point.rate));
    model.focused = focused;
    model.drawIn = true;
    model.totalDot = true;
    model.fillTotal = false;
    model.emphasizeTotal = true;
    return model;
}

double x(int index, int count, double width) {
    // With a plot width of 100 and 5 days, day 2 lies at gutter + 2 + 2 * 100 / 4, which is 50
    // past the first. The divisor is at least 1, so a single day sits at the left end instead of
    // dividing by zero.
    return gutter + 2 + index * plotWidth(width) / std::max(count - 1, 1);
}

double y(double value, const ChartScale& scale, double plotHeight) {
    // Pixels grow downward: fraction 0 lands on plotHeight - 1 and fraction 1 on top.
    return (plotHeight - 1) - scale.fraction(value) * ((plotHeight - 1) - top);
}

std::optional<int> nearest(double pointerX, int count, double width) {
    std::optional<int> best;
    double distance = 0;
    for (int i = 0; i < count; ++i) {
        const double d = std::abs(x(i, count, width) - pointerX);
        // The strict comparison gives a pointer halfway between two days to the earlier one. With
        // no days the result is nullopt.
        if (!best || d < distance) {
            best = i;
            distance = d;
        }
    }
    return best;
}

bool ticks(std::optional<int> from, int to, const std::vector<QString>& dates, double width) {
    // Entering the plot has no previous day to step from, so it gives no tick.
    if (!from || dates.empty())
        return false;
    return UsageHistory::snaps(*from, to, dates, plotWidth(width));
}

QString tickLabel(double value, const QLocale& locale) {
    return value >= 10 ? HistoryFormat::axis(HistoryMetric::cost, value)
                       : Wire::money(value, locale);
}

} // namespace TokenRatePlot
