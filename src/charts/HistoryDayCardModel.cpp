/*
 * Builds the contents of the card for one day of a history: date, totals, budget limit and the
 * largest lines. `setData` and a change of the followed flag both lead to `rebuild`, which
 * computes the whole content afresh through the static `content` and signals only if the result
 * differs.
 */
#include "charts/HistoryDayCardModel.h"

#include "charts/HoverFlags.h"
#include "usage/HistoryFormat.h"
#include "usage/HistoryRange.h"
#include "usage/NumberFormat.h"

#include <algorithm>

namespace {

// A day outside the series counts as 0, so series shorter than the dates need no checks by the
// callers.
double dayValue(const std::vector<double>& series, int i) {
    return i >= 0 && i < int(series.size()) ? series[i] : 0;
}

} // namespace

HistoryDayCardModel::Content
HistoryDayCardModel::content(const UsageHistory& history,
                             const std::vector<UsageHistory::Group>& lines, HistoryMetric metric,
                             const std::vector<std::optional<double>>& budget,
                             const std::optional<BudgetPace>& pace, std::optional<int> index) {
    const int n = int(history.dates.size());
    // Without an index the first day is used, and one out of range goes to the nearest end: 9
    // among seven days becomes 6. With no days `i` is 0, which is why `i < n` is still tested
    // below.
    const int i = n == 0 || !index ? 0 : std::clamp(*index, 0, n - 1);
    Content c;
    if (i < n)
        c.date = UsageHistory::dateLabel(history.dates[i]);

    const HistoryMetric otherMetric =
        metric == HistoryMetric::cost ? HistoryMetric::tokens : HistoryMetric::cost;
    const std::vector<double>& others = history.total(otherMetric);
    // The other metric appears if any day of the history has some of it, so on a day without it
    // the card shows a zero rather than dropping the entry.
    if (std::any_of(others.begin(), others.end(), [](double v) { return v > 0; })) {
        const double o = dayValue(others, i);
        c.other = otherMetric == HistoryMetric::tokens
                      ? Wire::compactCount(o) + QStringLiteral(" tokens")
                      : HistoryFormat::exact(HistoryMetric::cost, o);
    }
    c.total = HistoryFormat::exact(metric, dayValue(history.total(metric), i));

    // The limit needs a budget for the day, a pace and a date that parses in the pace's calendar;
    // lacking one of them, both limit and explanation stay unset. It is written as a cost whatever
    // the metric.
    if (i < int(budget.size()) && budget[i] && pace && i < n)
        if (auto day = HistoryRange::date(history.dates[i], pace->calendar)) {
            c.limit = HistoryFormat::exact(HistoryMetric::cost, *budget[i]);
            c.explanation = pace->explanation(*day);
        }

    // A line whose series is shorter than the days has nothing for that day.
    std::vector<std::pair<const UsageHistory::Group*, double>> kept;
    // Lines at zero are left out. The kept pointers refer into `lines`, which is not changed while
    // they are in use.
    for (const UsageHistory::Group& g : lines) {
        const double v = dayValue(g.byDay(metric), i);
        if (v > 0)
            kept.emplace_back(&g, v);
    }
    // Largest first, with ties in the order of the lines, so equal rows do not swap places between
    // rebuilds.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    // Cut after sorting, so that the smallest are the ones dropped.
    if (kept.size() > std::size_t(maxRows))
        kept.resize(maxRows);
    for (const auto& [g, v] : kept)
        c.rows.push_back({QColor(QRgb(g->lineHex())), g->label, HistoryFormat::exact(metric, v)});
    return c;
}

// The rebuild runs even if the flag is the same one as before; connecting happens only for a new
// one.
void HistoryDayCardModel::follow(Flag* index) {
    if (index_.set(index))
        index_.on(&Flag::valueChanged, &HistoryDayCardModel::rebuild);
    rebuild();
}

void HistoryDayCardModel::setData(UsageHistory history, std::vector<UsageHistory::Group> lines,
                                  HistoryMetric metric, std::vector<std::optional<double>> budget,
                                  std::optional<BudgetPace> pace) {
    history_ = std::move(history);
    lines_ = std::move(lines);
    metric_ = metric;
    budget_ = std::move(budget);
    pace_ = std::move(pace);
    rebuild();
}

void HistoryDayCardModel::rebuild() {
    Content next = content(history_, lines_, metric_, budget_, pace_,
                           index_ ? HoverFlags::index(*index_) : std::nullopt);
    // Moving the pointer within one day gives equal content, and then the views are not told to
    // update.
    if (next == content_)
        return;
    content_ = std::move(next);
    emit changed();
}
