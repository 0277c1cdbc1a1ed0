// Chart shaping at the sizes of a large account: a year of usage by 30 groups, and a month of AI
// spend in 1,000 series with 20 models each.
#include "usage/GroupedHistory.h"
#include "usage/HistoryRange.h"
#include "usage/NumberFormat.h"
#include "usage/UsageHistory.h"

#include <QDate>
#include <benchmark/benchmark.h>

namespace {

Amount amount(double value) {
    return Amount{value};
}

// Keys are consecutive calendar days from `first` itself, in the yyyy-MM-dd form; `addDays`
// carries over month and year ends, so 31 keys from 2025-01-01 end at "2025-01-31". A count of
// zero gives an empty list.
std::vector<QString> dayKeys(QDate first, int count) {
    std::vector<QString> keys;
    for (int d = 0; d < count; ++d)
        keys.push_back(first.addDays(d).toString(Qt::ISODate));
    return keys;
}

// Usage of `days` days split into `groups` groups with a slice per group and day; group ids in
// snake case so every slice lookup tries the converted key too.
Usage yearOfUsage(int days, int groups) {
    Usage usage;
    // The totals agree at each level: 365 days of 30 groups give 5475 here, 182.5 in each group's
    // row, 15 in each day and 0.5 in each slice. Change one figure and the others must follow.
    usage.summary.spendUsd = amount(days * groups * 0.5);
    usage.summary.totalTokens = amount(days * groups * 1000.0);
    std::vector<Usage::GroupSpend> groupRows;
    std::vector<Usage::ModelSpend> modelRows;
    for (int g = 0; g < groups; ++g) {
        // This spelling and the one used for the slices below belong together: group 7 is
        // "model_7_family" here and "model7Family" in each day, so a lookup by the row's id as it
        // stands finds nothing. Using the same spelling in both places would drop the conversion
        // from what is measured.
        const QString id = QStringLiteral("model_%1_family").arg(g);
        Usage::GroupSpend row;
        row.id = id;
        row.label = QStringLiteral("Model %1").arg(g);
        row.spendUsd = amount(days * 0.5);
        row.totalTokens = amount(days * 1000.0);
        groupRows.push_back(row);
        Usage::ModelSpend model;
        model.id = id;
        model.spendUsd = amount(days * 0.5);
        modelRows.push_back(model);
    }
    std::vector<Usage::Day> series;
    for (const QString& key : dayKeys(QDate(2024, 1, 1), days)) {
        Usage::Day day;
        day.date = key;
        day.spendUsd = amount(groups * 0.5);
        day.totalTokens = amount(groups * 1000.0);
        // Declared inside the day loop because it is moved into the day at the end of each pass.
        // The map orders its keys as text, so "model10Family" comes before "model2Family".
        std::map<QString, Usage::Day::Slice> slices;
        for (int g = 0; g < groups; ++g) {
            Usage::Day::Slice slice;
            slice.spendUsd = amount(0.5);
            slice.totalTokens = amount(1000);
            slice.inputTokens = amount(800);
            slices.emplace(QStringLiteral("model%1Family").arg(g), slice);
        }
        day.groups = std::move(slices);
        series.push_back(std::move(day));
    }
    usage.groups = std::move(groupRows);
    usage.models = std::move(modelRows);
    usage.series = std::move(series);
    return usage;
}

AISpend monthOfSpend(int seriesCount, int points, int models) {
    static const char* providers[] = {"OPENAI", "ANTHROPIC", "CURSOR", "GOOGLE", "PELM"};
    AISpend spend;
    spend.available = true;
    std::vector<AISpend::Series> all;
    // Made once and shared by the series, as each has a point on the same days; with 1,000 series
    // of 31 points that is 31,000 points.
    const std::vector<QString> keys = dayKeys(QDate(2025, 1, 1), points);
    for (int s = 0; s < seriesCount; ++s) {
        AISpend::Series series;
        series.provider = QString::fromLatin1(providers[s % 5]);
        // Remainder 4 is the last entry of `providers`, so that provider has a single product. The
        // other four each meet all seven numbered products, which makes 29 distinct provider and
        // product pairs once there are 35 series or more.
        series.product =
            s % 5 == 4 ? QStringLiteral("lumeth") : QStringLiteral("product%1").arg(s % 7);
        series.displayLabel = QStringLiteral("Source %1").arg(s % 50);
        // Matches the points below, which cost 2 each: 31 points make 62.
        series.totalCostUsd = amount(points * 2.0);
        std::vector<AISpend::Series::Model> breakdown;
        for (int m = 0; m < models; ++m) {
            AISpend::Series::Model model;
            // The second number cycles through three values, so 20 models give 60 distinct keys
            // over the whole read, each repeated in about a third of the series.
            model.modelKey = QStringLiteral("vendor-model-%1-%2").arg(m).arg(s % 3);
            model.totalCostUsd = amount(1.0 + m);
            model.totalInputTokens = amount(10000);
            model.totalOutputTokens = amount(2000);
            breakdown.push_back(model);
        }
        series.modelBreakdown = std::move(breakdown);
        std::vector<AISpend::Series::Point> pointRows;
        for (const QString& key : keys)
            pointRows.push_back({key + QStringLiteral("T00:00:00Z"), amount(2)});
        series.points = std::move(pointRows);
        all.push_back(std::move(series));
    }
    spend.series = std::move(all);
    return spend;
}

void UsageHistoryYearByThirtyGroups(benchmark::State& state) {
    // Built before the loop, so only the shaping of its 10,950 slices is timed.
    const Usage usage = yearOfUsage(365, 30);
    for (auto _ : state)
        benchmark::DoNotOptimize(UsageHistory(usage, false));
}
BENCHMARK(UsageHistoryYearByThirtyGroups)->Unit(benchmark::kMillisecond);

// The set is built on the first call and the same one is returned afterwards, so calls inside a
// timed loop pay only for the reference. Its 31 days are those of the points `monthOfSpend` makes.
const QSet<QString>& januaryWindow() {
    static const QSet<QString> window = [] {
        QSet<QString> days;
        for (const QString& key : dayKeys(QDate(2025, 1, 1), 31))
            days.insert(key);
        return days;
    }();
    return window;
}

// The days start at 2024-01-01, a year before `januaryWindow`, so the benchmarks that use both
// move the dates first.
Usage monthOfUsage() {
    return yearOfUsage(31, 20);
}

void GroupedModels(benchmark::State& state) {
    Usage usage = monthOfUsage();
    // With the group rows and, below, the slices of each day gone, the per-model rows in `models`
    // are the only breakdown the usage still has.
    usage.groups.reset();
    for (auto& day : *usage.series) {
        // The day's index is its address less that of the first element, which holds because the
        // loop goes by reference over a vector that is not resized meanwhile. Index 30 becomes
        // "2025-01-31", the last day of the window.
        day.date = QDate(2025, 1, 1).addDays(&day - usage.series->data()).toString(Qt::ISODate);
        day.groups.reset();
    }
    const std::optional<AISpend> spend = monthOfSpend(1000, 31, 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(GroupedHistory::models(usage, spend, januaryWindow(), false));
}
BENCHMARK(GroupedModels)->Unit(benchmark::kMillisecond);

void GroupedOutside(benchmark::State& state) {
    Usage usage = monthOfUsage();
    // Redated into the window as in `GroupedModels`, but the group rows and slices stay.
    for (auto& day : *usage.series)
        day.date = QDate(2025, 1, 1).addDays(&day - usage.series->data()).toString(Qt::ISODate);
    const AISpend spend = monthOfSpend(1000, 31, 20);
    // The run named with 0 groups by product, the one with 1 by provider.
    const auto by =
        state.range(0) ? GroupedHistory::OutsideKey::provider : GroupedHistory::OutsideKey::product;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            GroupedHistory::outside(spend, usage, usage, by, januaryWindow(), false));
}
BENCHMARK(GroupedOutside)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void SpendDatesOfLongRange(benchmark::State& state) {
    const Calendar calendar{QTimeZone("America/New_York"), QLocale(QLocale::English)};
    // A fixed moment keeps the result independent of the day of the run. It is 8:00 in New York on
    // the same date, and the range below, 399 days with both ends counted, stops the day before
    // and crosses both clock changes.
    const QDateTime now = QDateTime(QDate(2025, 6, 10), QTime(12, 0), QTimeZone::utc());
    const HistoryRange range = HistoryRange::customKeys("2024-05-07", "2025-06-09");
    for (auto _ : state)
        benchmark::DoNotOptimize(range.spendArguments(now, calendar));
}
BENCHMARK(SpendDatesOfLongRange);

void MoneyText(benchmark::State& state) {
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    // The value grows on each pass so that the text differs each time: 0, 1.37, 2.74, and past
    // 1,000 after some 730 passes, from where the numbers are longer.
    double value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Wire::money(value, locale));
        value += 1.37;
    }
}
BENCHMARK(MoneyText);

} // namespace

BENCHMARK_MAIN();
