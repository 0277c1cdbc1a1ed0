/*
 * Turns one agent's usage, spend and loading flags into the texts and states of its hover card, in
 * one pass that keeps nothing between calls. What is still loading and whether a direct source
 * counts are settled first, because the header, the routed side, the usage block and the direct
 * side are all chosen from them. Breakdowns are collected along the way for the caller to size the
 * card with.
 */
#include "menu/agents/HarnessDetail.h"

#include "graphics/SpendTally.h"
#include "usage/NumberFormat.h"
#include "usage/TokenRate.h"

#include <algorithm>
#include <cmath>

HarnessDetail HarnessDetail::make(const Input& in) {
    HarnessDetail d;
    d.name = in.rowName;
    // Usage of another range is held back only while a load runs. Once loading has ended without
    // the range's figures, the usage at hand is shown under the label of its own window.
    d.usageLoading = !in.cardUsageIsCurrent && in.cardLoading;
    const auto shown = d.usageLoading ? std::nullopt : in.cardUsage;
    d.directLoading = in.spendLoading && AISpend::Direct::ids().contains(in.id);
    // Half a cent or less is no direct spend.
    const std::optional<AISpend::Source> direct =
        !d.directLoading && in.direct && in.direct->amount >= 0.005 ? in.direct : std::nullopt;
    std::optional<double> agentSpend;
    if (shown)
        agentSpend = in.spendBasis ? shown->first.spend(*in.spendBasis) : shown->first.spend();

    // Beside a direct side the agent's own spend is only the routed part, so the header takes the
    // row's figure instead.
    const std::optional<double> total = direct ? in.rowSpend : agentSpend;
    // A running load hides the header only while there is no total; with no total and no load the
    // header stays a dash.
    if (d.usageLoading || d.directLoading || (!total && in.cardLoading)) {
        d.header = Header::bar;
    } else if (total) {
        d.header = Header::total;
        d.headerTotal = Wire::money(total);
    }

    d.through = direct || d.directLoading;
    if (shown)
        d.throughValue = Wire::money(agentSpend);
    d.throughLoading = d.usageLoading || !shown;

    if (shown) {
        const Usage& usage = shown->first;
        d.block = Block::shown;
        d.tokens = Wire::compactCount(usage.tokens()) + " tokens";
        d.figureIsSavings = usage.showsMeaningfulSavings();
        d.figure = d.figureIsSavings ? Wire::money(usage.savings())
                                     : estimatedTokenRate(usage).value_or(QStringLiteral("—"));
        d.window = shown->second.windowLabel(in.now);
        d.caption = d.figureIsSavings ? QStringLiteral("Saved") : QStringLiteral("Avg cost");
        HarnessModelBreakdown models(usage, in.metric, in.chartGroups, 4, in.spendBasis);
        // Added even when empty, whereas `models` is set only when there are lines to show.
        d.breakdowns.emplace_back(models, in.metric);
        if (!models.isEmpty())
            d.models = models;
        if (d.figureIsSavings && usage.strategySavings) {
            d.strategiesShown = true;
            std::vector<Usage::StrategySaving> rows = *usage.strategySavings;
            // Sorted by size whatever the sign, so -3 comes before 2. A missing saving counts as
            // 0, and equal sizes keep their order.
            std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
                return std::abs(valueOf(a.costSavingsUsd).value_or(0)) >
                       std::abs(valueOf(b.costSavingsUsd).value_or(0));
            });
            for (const Usage::StrategySaving& row : rows) {
                const double seconds = valueOf(row.estimatedTimeSavingsSeconds).value_or(0);
                d.strategies.push_back(
                    {row.strategy, row.label(), Wire::money(valueOf(row.costSavingsUsd)),
                     // In seconds, minutes or hours, as the routing illustration tallies it.
                     seconds > 0 ? SpendTally::timeSaved(seconds) + " estimated time saved"
                                 : QString()});
            }
            if (const auto rest = usage.unattributedSavings())
                d.unattributed = Wire::money(rest);
            if (d.strategies.empty() && !d.unattributed)
                d.noStrategies =
                    "No strategy savings recorded " + shown->second.windowPhrase(in.now) + ".";
        }
    } else if (d.usageLoading || in.cardLoading) {
        d.block = Block::skeleton;
    } else {
        d.block = Block::error;
        d.error = in.cardError.value_or(QStringLiteral("Harness usage is unavailable."));
    }

    if (d.directLoading) {
        d.direct = Direct::loading;
    } else if (direct) {
        d.direct = Direct::shown;
        d.directAmount = Wire::money(direct->amount);
        d.directWindow = in.range.windowLabel(in.now);
        for (const AISpend::Source::Part& part : direct->parts) {
            HarnessModelBreakdown models(part.models, in.chartGroups, 4);
            d.directParts.push_back({part.name, Wire::money(part.amount), models});
            d.breakdowns.emplace_back(models, HistoryMetric::cost);
        }
        // A source without parts is broken down as a whole, so either the parts or this one
        // breakdown is filled, not both.
        if (direct->parts.empty()) {
            d.directModels = HarnessModelBreakdown(*direct, in.chartGroups, 4);
            d.breakdowns.emplace_back(*d.directModels, HistoryMetric::cost);
        }
        d.directEstimated = direct->modelsEstimated;
    }
    return d;
}
