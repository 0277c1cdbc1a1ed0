/*
 * Builds the daily spend lines of one source's chart. modelsToRead() names the models worth a read
 * of their own; history() then takes those reads with the source's total, turns each into a value
 * per date through daily(), and orders the lines by spend. What the lines leave of the total
 * becomes the remainder. The functions keep no state, and the arrays by day share the index of
 * `dates`.
 */
#include "usage/ProductSpendChart.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace ProductSpendChart {

namespace {

double sum(const std::vector<double>& values) {
    return std::accumulate(values.begin(), values.end(), 0.0);
}

// Each day's total less the lines of that day, never below 0.
std::vector<double> remainder(const std::vector<double>& total,
                              const std::vector<UsageHistory::Line>& lines) {
    // Clamped day by day: when the lines of a day add up to 6 against a total of 5, that day
    // counts 0 and does not eat into the remainder of other days.
    std::vector<double> rest = total;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        for (const UsageHistory::Line& line : lines)
            if (i < line.byDay.size())
                rest[i] -= line.byDay[i];
        rest[i] = std::max(rest[i], 0.0);
    }
    return rest;
}

} // namespace

// One source covers several product ids; any other source is its own single id. daily() compares
// these with lower-cased product names, so an id with capitals would match nothing.
QSet<QString> products(const QString& sourceID) {
    if (sourceID == AISpend::FirstParties::rawValue(AISpend::FirstParty::vistrel))
        return AISpend::FirstParties::vistrelProducts();
    return {sourceID};
}

std::vector<QString> topModels(const AISpend::Source* source) {
    std::vector<QString> ids;
    if (!source)
        return ids;
    for (const AISpend::Source::Part& model : source->models) {
        if (ids.size() == maxModels)
            break;
        // Skipped models do not use up a place, so a later model can still make the limit.
        if (std::isfinite(model.amount) && model.amount > 0)
            ids.push_back(model.name);
    }
    return ids;
}

std::vector<QString> modelsToRead(const std::vector<AISpend::Source>& sources) {
    std::vector<QString> ids;
    for (const AISpend::Source& source : sources) {
        if (!source.isFirstParty())
            continue;
        for (const QString& id : topModels(&source))
            if (std::find(ids.begin(), ids.end(), id) == ids.end())
                ids.push_back(id);
    }
    return ids;
}

std::vector<double> daily(const AISpend& spend, const QSet<QString>& products,
                          const std::vector<QString>& dates, const QSet<QString>& spendDates) {
    std::vector<double> values(dates.size(), 0);
    if (dates.empty() || !spend.isAvailable() || !spend.series)
        return values;
    QHash<QString, std::size_t> position;
    // A date listed twice keeps its first position, so its spend is counted once.
    for (std::size_t i = 0; i < dates.size(); ++i)
        if (!position.contains(dates[i]))
            position.insert(dates[i], i);
    // Remembers the day of each bucket text, failed conversions included, as the same buckets
    // recur across series.
    QHash<QString, std::optional<QString>> dayOf;
    for (const AISpend::Series& series : *spend.series) {
        if (series.corvaneApiKeyId || !series.product ||
            !products.contains(series.product->toLower()) || !series.points)
            continue;
        for (const AISpend::Series::Point& point : *series.points) {
            if (!point.bucketDate || !point.costUsd || !point.costUsd->isPositive())
                continue;
            auto cached = dayOf.find(*point.bucketDate);
            if (cached == dayOf.end())
                cached = dayOf.insert(*point.bucketDate, AISpend::day(*point.bucketDate));
            if (!cached.value())
                continue;
            const QString& day = *cached.value();
            const double cost = *point.costUsd->value;
            // With dates ending at 2025-01-05 and spendDates also holding 2025-01-06, a cost on
            // the 6th is added to the 5th. A day before the last date that is not in `dates` is
            // dropped. Comparing keys as text works because year, month and day come in that order
            // with leading zeros.
            if (auto at = position.find(day); at != position.end())
                values[at.value()] += cost;
            else if (spendDates.contains(day) && day > dates.back())
                values.back() += cost;
        }
    }
    return values;
}

// Half a cent is the least that rounds to $0.01, so leftovers of floating-point subtraction draw
// no line.
bool showsRemainder(const std::vector<double>& values) {
    return sum(values) >= 0.005;
}

UsageHistory history(const QString& sourceID, const QString& name, const AISpend& total,
                     const std::optional<std::vector<ModelRead>>& models,
                     const std::vector<QString>& dates, const QSet<QString>& spendDates,
                     bool singleDay) {
    const QSet<QString> ids = products(sourceID);
    const std::vector<double> totals = daily(total, ids, dates, spendDates);
    const UsageHistory totalOnly(
        {{QStringLiteral("total"), name + QStringLiteral(" total"), totals}}, std::nullopt, dates,
        singleDay);
    if (!models || models->empty())
        return totalOnly;

    std::vector<UsageHistory::Line> lines;
    for (const ModelRead& read : *models) {
        std::vector<double> values = daily(read.second, ids, dates, spendDates);
        if (std::none_of(values.begin(), values.end(), [](double v) { return v > 0; }))
            continue;
        lines.push_back({read.first, AISpend::modelLabel(read.first), std::move(values)});
    }
    // Largest first, so that the cut below drops the smallest; equal sums keep the order of the
    // reads.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return sum(a.byDay) > sum(b.byDay); });
    std::vector<double> rest = remainder(totals, lines);
    // The remainder needs a place of its own. Five lines of 4, 3, 1, 1 and 0.5 against a total of
    // 10 leave 0.5, so the fifth line goes and the remainder, computed again, is 1. Without a
    // remainder all five stay.
    if (lines.size() >= maxLines && showsRemainder(rest)) {
        lines.resize(maxLines - 1);
        rest = remainder(totals, lines);
    }
    if (lines.empty())
        return totalOnly;
    return UsageHistory(lines, showsRemainder(rest) ? std::optional(rest) : std::nullopt, dates,
                        singleDay);
}

} // namespace ProductSpendChart
