/*
 * Ranks models by value and reduces them to a few rows with shares and colours. Each constructor
 * only gathers candidates from its own source, be it usage models or spend parts, and hands them
 * to shape, which filters, sorts, cuts and colours them the same way for both. Absent usage, or no
 * candidate with a positive value, leaves the rows empty.
 */
#include "usage/HarnessModelBreakdown.h"

#include "usage/SpendPalette.h"

#include <algorithm>
#include <cmath>

namespace {

struct Candidate {
    QString id;
    QString label;
    double value;
};

std::vector<HarnessModelBreakdown::Row> shape(std::vector<Candidate> candidates,
                                              const std::vector<UsageHistory::Group>& chartGroups,
                                              int limit) {
    // Drops NaN, infinite, zero and negative values first, since they would spoil the order and
    // the sum that the shares are divided by.
    std::erase_if(candidates,
                  [](const Candidate& c) { return !(std::isfinite(c.value) && c.value > 0); });
    // The stable sort keeps equal values in the order of the source, so rows do not swap places
    // between calls.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.value > b.value; });
    double sum = 0;
    for (const Candidate& c : candidates)
        sum += c.value;
    if (candidates.empty() || !(sum > 0))
        return {};
    const std::size_t cap = static_cast<std::size_t>(std::max(limit, 0));
    // A single model beyond the limit is shown itself, because an "Other" row for it would take
    // the same space. With limit 4, five candidates give five rows, while six give the top four
    // plus "Other" holding the last two.
    const std::size_t shown = candidates.size() <= cap + 1 ? candidates.size() : cap;

    std::vector<HarnessModelBreakdown::Row> rows;
    for (std::size_t i = 0; i < shown; ++i) {
        const Candidate& c = candidates[i];
        std::uint32_t colour = SpendPalette::other;
        const QString lowerLabel = c.label.toLower();
        for (const UsageHistory::Group& group : chartGroups) {
            if (group.isOther)
                continue;
            // The first chart group that matches by id or by label, ignoring case, gives the
            // colour. Without a match the row keeps the grey set above.
            if (group.id == c.id || group.label.toLower() == lowerLabel) {
                colour = group.fillHex();
                break;
            }
        }
        rows.push_back({c.id, c.label, c.value, c.value / sum, colour});
    }
    double hidden = 0;
    for (std::size_t i = shown; i < candidates.size(); ++i)
        hidden += candidates[i].value;
    // The shares still add up to one with this row, as it is divided by the same sum as the shown
    // rows.
    if (hidden > 0)
        rows.push_back({QStringLiteral("other"), QStringLiteral("Other"), hidden, hidden / sum,
                        SpendPalette::other});
    return rows;
}

} // namespace

HarnessModelBreakdown::HarnessModelBreakdown(const std::optional<Usage>& usage,
                                             HistoryMetric metric,
                                             const std::vector<UsageHistory::Group>& chartGroups,
                                             int limit, std::optional<bool> preferBilled) {
    if (!usage)
        return;
    const bool billed = preferBilled.value_or(usage->summary.prefersBilled());
    std::vector<Candidate> candidates;
    if (usage->models) {
        for (const Usage::ModelSpend& model : *usage->models) {
            const std::optional<double> value = metric == HistoryMetric::tokens
                                                    ? valueOf(model.totalTokens)
                                                    : valueOf(model.costUsd(billed));
            // A model without a figure for this metric is left out instead of counted as zero.
            if (!value)
                continue;
            const QString label =
                model.label ? *model.label : model.id.value_or(QStringLiteral("Unknown model"));
            // A model without an id is identified by its label, so the row id is filled even when
            // both are absent and the label is "Unknown model".
            candidates.push_back({model.id.value_or(label), label, *value});
        }
    }
    rows = shape(std::move(candidates), chartGroups, limit);
}

HarnessModelBreakdown::HarnessModelBreakdown(const AISpend::Source& source,
                                             const std::vector<UsageHistory::Group>& chartGroups,
                                             int limit)
    : HarnessModelBreakdown(source.models, chartGroups, limit) {}

HarnessModelBreakdown::HarnessModelBreakdown(const std::vector<AISpend::Source::Part>& models,
                                             const std::vector<UsageHistory::Group>& chartGroups,
                                             int limit) {
    std::vector<Candidate> candidates;
    for (const AISpend::Source::Part& part : models) {
        QString label;
        if (part.name == QLatin1String("unclassified")) {
            label = QStringLiteral("Other models");
        } else {
            // Prefers the label of the chart group with the same id, so that the row and the chart
            // line read alike; the isOther group is passed over.
            const auto group = std::find_if(
                chartGroups.begin(), chartGroups.end(),
                [&](const UsageHistory::Group& g) { return !g.isOther && g.id == part.name; });
            label = group != chartGroups.end() ? group->label : AISpend::modelLabel(part.name);
        }
        candidates.push_back({part.name, label, part.amount});
    }
    rows = shape(std::move(candidates), chartGroups, limit);
}
