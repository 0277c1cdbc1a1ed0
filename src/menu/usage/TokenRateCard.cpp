/*
 * Turns a usage and its history into the numbers and texts of the card: one rate point per dated
 * day, table rows per model, the cache mix, and the headline. Every function that takes a hover
 * index passes it through shownIndex first, so a stale index falls back to the figures of the
 * whole window. Missing or unusable numbers become 0, an em dash or nullopt instead of reaching a
 * division. Nothing is kept between calls.
 */
#include "menu/usage/TokenRateCard.h"

#include "menu/usage/BudgetCard.h"
#include "usage/NumberFormat.h"
#include "usage/SpendPalette.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace TokenRateCard {

namespace {

const QString dash = QStringLiteral("\u2014");

double sum(const std::vector<double>& values) {
    return std::accumulate(values.begin(), values.end(), 0.0);
}

// A day past the end of a series counts as 0. A negative index would turn into a huge unsigned one
// and also give 0.
double at(const std::vector<double>& values, int index) {
    return std::size_t(index) < values.size() ? values[std::size_t(index)] : 0;
}

bool finite(const std::optional<double>& value) {
    return value && std::isfinite(*value);
}

QString withoutSuffix(QString text) {
    return text.remove(QStringLiteral(" / 1M"));
}

// The cached share of the input, clamped to the input.
QString cacheShare(double input, double cached, const QLocale& locale) {
    // The negated test also catches NaN, which a plain input <= 0 would let through.
    if (!(input > 0))
        return dash;
    // Reported cached tokens can exceed the input or be negative: input 200 with cached 260 gives
    // 200 / 200, so the share stays within 0 and 1.
    return Wire::percent(std::min(input, std::max(cached, 0.0)) / input, locale);
}

// Returns nullopt for unusable input so that tokenMix can go on to its next source.
std::optional<TokenMix> mixOf(double input, double cached, bool forDay) {
    if (!std::isfinite(input) || !std::isfinite(cached) || !(input > 0))
        return std::nullopt;
    // Cached tokens are taken as part of the input, so the rest is input minus cached: 1000 and
    // 300 give 300 and 700, while 1000 and 1200 give 1000 and 0.
    const double c = std::min(input, std::max(cached, 0.0));
    return TokenMix{std::max(c, 0.0), std::max(input - c, 0.0), forDay};
}

} // namespace

std::vector<DayPoint> dailyPoints(const Usage* usage) {
    std::vector<DayPoint> points;
    if (!usage)
        return points;
    for (const Usage::Day& day : usage->days()) {
        // Undated days yield no point, so a point's index counts dated days only.
        if (!day.date)
            continue;
        const std::optional<double> cost = valueOf(day.estimatedCostUsd());
        const double tokens = valueOf(day.totalTokens).value_or(0);
        double rate = 0;
        // A cost of 3 over 1,500,000 tokens is 3 / 1.5 = 2 dollars per million. A day without a
        // usable cost or tokens keeps its point with rate 0, so the plot has no gap in its days.
        if (finite(cost) && *cost >= 0 && std::isfinite(tokens) && tokens > 0)
            rate = *cost / (tokens / 1'000'000);
        // Dividing by a very small token count can still overflow to infinity, which would spoil
        // the plot's scale.
        if (!std::isfinite(rate))
            rate = 0;
        // The token counts stay optional here: tokenMix needs to tell a day that reported nothing
        // from one that reported 0.
        points.push_back({*day.date, rate, valueOf(day.inputTokens), valueOf(day.cachedInputTokens),
                          valueOf(day.totalTokens)});
    }
    return points;
}

std::vector<BreakdownRow> breakdownRows(const UsageHistory& history, std::optional<int> hoverIndex,
                                        const QLocale& locale) {
    const std::optional<int> day = shownIndex(hoverIndex, history.dates.size());
    std::vector<const UsageHistory::Group*> groups;
    for (const UsageHistory::Group& group : history.groups)
        if (sum(group.tokensByDay) > 0)
            groups.push_back(&group);
    // Groups are picked and ordered by their totals over the whole window even while a day is
    // hovered, so rows keep their places as the pointer moves. Equal spends stay in the history's
    // order.
    std::stable_sort(groups.begin(), groups.end(), [](const auto* a, const auto* b) {
        return sum(a->spendByDay) > sum(b->spendByDay);
    });

    std::vector<BreakdownRow> rows;
    for (const UsageHistory::Group* group : groups) {
        double spend, tokens, input, cached;
        if (day) {
            spend = at(group->spendByDay, *day);
            tokens = at(group->tokensByDay, *day);
            input = at(group->inputTokensByDay, *day);
            cached = at(group->cachedInputTokensByDay, *day);
        } else {
            spend = sum(group->spendByDay);
            tokens = sum(group->tokensByDay);
            // The group's own total wins when it is positive; otherwise the daily values are added
            // up.
            input = group->inputTokens > 0 ? group->inputTokens : sum(group->inputTokensByDay);
            cached = group->cachedInputTokens > 0 ? group->cachedInputTokens
                                                  : sum(group->cachedInputTokensByDay);
        }
        // A row starts out inactive with two dashes and is filled in only when a rate can be
        // written. A model unused on the hovered day therefore stays in the table, and shows no
        // cache share either.
        BreakdownRow row{group->id, group->shortLabel(), group->lineHex(), dash, dash, false};
        const auto text =
            tokens > 0 ? Wire::costPerMillionTokens(spend, tokens, locale) : std::nullopt;
        if (text) {
            row.rateText = withoutSuffix(*text);
            row.cacheText = cacheShare(input, cached, locale);
            row.active = true;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<BreakdownRow> fallbackBreakdownRows(const Usage& usage, const QLocale& locale) {
    struct Candidate {
        QString id;
        QString label;
        double cost;
        QString rate;
    };
    std::vector<Candidate> candidates;
    const QString fallback = QStringLiteral("Model");
    for (const Usage::ModelSpend& model : usage.models.value_or(std::vector<Usage::ModelSpend>{})) {
        const auto cost = valueOf(model.estimatedCostUsd());
        const auto tokens = valueOf(model.totalTokens);
        // Models without a positive cost and positive tokens are left out altogether, unlike in
        // breakdownRows, where a group without a rate keeps a dashed row.
        if (!finite(cost) || *cost <= 0 || !finite(tokens) || *tokens <= 0)
            continue;
        const auto text = Wire::costPerMillionTokens(cost, tokens, locale);
        if (!text)
            continue;
        // Id and label stand in for each other when one is missing, and "Model" is used when both
        // are.
        candidates.push_back({model.id.value_or(model.label.value_or(fallback)),
                              model.label.value_or(model.id.value_or(fallback)), *cost,
                              withoutSuffix(*text)});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.cost > b.cost; });
    std::vector<BreakdownRow> rows;
    // The cut comes after sorting, so it drops the cheapest. Colors go by rank, and the cache
    // column stays a dash because no cached count is read here.
    for (std::size_t n = 0; n < candidates.size() && n < 4; ++n)
        rows.push_back({candidates[n].id, candidates[n].label, SpendPalette::hex(int(n)), dash,
                        candidates[n].rate, true});
    return rows;
}

// Tries three sources in turn: the hovered day, the usage's own totals, then the sum over the
// points. A hovered day with no input falls through to a period mix, whose forDay is false, so the
// caption changes with it.
std::optional<TokenMix> tokenMix(const std::vector<DayPoint>& points, const Usage* usage,
                                 std::optional<int> hoverIndex) {
    if (const auto day = shownIndex(hoverIndex, points.size())) {
        const DayPoint& p = points[std::size_t(*day)];
        if (p.inputTokens && p.cachedInputTokens)
            if (auto mix = mixOf(*p.inputTokens, *p.cachedInputTokens, true))
                return mix;
    }
    if (usage) {
        const auto input = valueOf(usage->inputTokens);
        const auto cached = valueOf(usage->cachedInputTokens);
        if (input && cached)
            if (auto mix = mixOf(*input, *cached, false))
                return mix;
    }
    double input = 0, cached = 0;
    bool anyInput = false, anyCached = false;
    for (const DayPoint& p : points) {
        if (finite(p.inputTokens) && *p.inputTokens >= 0) {
            input += *p.inputTokens;
            anyInput = true;
        }
        if (finite(p.cachedInputTokens) && *p.cachedInputTokens >= 0) {
            cached += *p.cachedInputTokens;
            anyCached = true;
        }
    }
    // The flags separate a sum of 0 from no data: if no day reported cached tokens there is no
    // mix, rather than a 0% one.
    if (anyInput && anyCached)
        return mixOf(input, cached, false);
    return std::nullopt;
}

QString mixCaption(const TokenMix& mix) {
    return mix.forDay ? QStringLiteral("Cache hit") : QStringLiteral("Cache hit (period)");
}

QString mixShare(const TokenMix& mix, const QLocale& locale) {
    const double total = mix.cached + mix.uncached;
    return Wire::percent(total > 0 ? mix.cached / total : 0, locale);
}

QString headlineRate(const std::optional<QString>& rate, const std::vector<DayPoint>& points,
                     std::optional<int> hoverIndex, const QLocale& locale) {
    if (const auto day = shownIndex(hoverIndex, points.size())) {
        const double r = points[std::size_t(*day)].rate;
        // A rate of 0.003 reads "<$0.01", so a small cost is not mistaken for none. A rate of
        // exactly 0 goes to Wire::money.
        return r > 0 && r < 0.005 ? QStringLiteral("<$0.01") : Wire::money(r, locale);
    }
    return rate ? withoutSuffix(*rate) : dash;
}

QString headlineDate(const std::vector<DayPoint>& points, std::optional<int> hoverIndex,
                     const HistoryRange& range, const QDateTime& now, const Calendar& calendar) {
    if (const auto day = shownIndex(hoverIndex, points.size()))
        return UsageHistory::dateLabel(points[std::size_t(*day)].date);
    const HistoryRange::Bounds bounds = range.bounds(now, calendar);
    return BudgetCard::span(bounds.first, bounds.last, calendar, now);
}

// "$9.99" has 5 characters and fits the narrow column; "$12.34" has 6 and widens it for all rows.
double rateColumnWidth(const std::vector<BreakdownRow>& rows) {
    const bool wide = std::any_of(rows.begin(), rows.end(),
                                  [](const BreakdownRow& r) { return r.rateText.size() >= 6; });
    return wide ? 38 : 30;
}

// Inactivity is tested first, so an inactive row keeps 0.38 even when it is the focused one.
double rowOpacity(const BreakdownRow& row, bool interactive,
                  const std::optional<QString>& focusedModel) {
    if (!row.active)
        return 0.38;
    if (interactive && focusedModel && *focusedModel != row.id)
        return 0.45;
    return 1;
}

} // namespace TokenRateCard
