/*
 * Prices each model, sorts the priced ones by cost and splits them into named segments and one
 * folded remainder, with a detail row for each. The constructor does all of this once, and the
 * other methods only format its results. Shares are measured against the total, while fractions
 * are measured against the bar's scale, which a budget can enlarge.
 */
#include "usage/SpendBreakdown.h"

#include "usage/NumberFormat.h"
#include "usage/SpendPalette.h"

#include <algorithm>
#include <cmath>

namespace {

// The dereferences rely on isPositive being false for an amount without a value.
std::optional<double> positiveValue(const std::optional<Amount>& amount) {
    if (isPositive(amount))
        return *amount->value;
    return std::nullopt;
}

// Without a preference a positive billed figure wins over the estimate; with false the estimate
// comes first. A billed 0 with an estimate of 3 therefore costs 3 in both cases, but gives no row
// when billed is preferred.
std::optional<double> modelCost(const Usage::ModelSpend& model, std::optional<bool> preferBilled) {
    const auto billed = positiveValue(model.spendUsd);
    const auto estimated = positiveValue(model.estimatedUsageCostUsd);
    if (!preferBilled)
        return billed ? billed : estimated;
    if (*preferBilled) {
        // A finite billed figure decides alone: 0 means no row even with an estimate.
        const auto raw = valueOf(model.spendUsd);
        if (raw && std::isfinite(*raw))
            return billed;
        return estimated;
    }
    return estimated ? estimated : billed;
}

struct Row {
    QString id;
    QString label;
    double cost;
};

} // namespace

QString SpendBreakdown::Segment::detailLabel() const {
    if (!isOther)
        return label;
    return QStringLiteral("Other (%1 model%2)")
        .arg(memberCount)
        .arg(memberCount == 1 ? QString() : QStringLiteral("s"));
}

std::uint32_t SpendBreakdown::DetailRow::colorHex() const {
    return SpendPalette::hex(rank);
}

SpendBreakdown::SpendBreakdown(const std::optional<std::vector<Usage::ModelSpend>>& models,
                               std::optional<double> totalSpend, std::optional<double> budget,
                               double barWidth, double minSegmentWidth,
                               std::optional<bool> preferBilled) {
    std::vector<Row> rows;
    if (models) {
        for (const Usage::ModelSpend& model : *models) {
            const auto cost = modelCost(model, preferBilled);
            if (!cost)
                continue;
            // Label and id stand in for each other, so models lacking both share the id "Unknown
            // model".
            const QString unknown = QStringLiteral("Unknown model");
            const QString label = model.label ? *model.label : model.id.value_or(unknown);
            const QString id = model.id ? *model.id : model.label.value_or(unknown);
            rows.push_back(Row{id, label, *cost});
        }
    }
    // Largest first, then by label. The later steps depend on this order: named segments are a
    // prefix of the rows, and a rank is a row's index.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        if (a.cost != b.cost)
            return a.cost > b.cost;
        return a.label < b.label;
    });

    // The sum of the rows replaces totalSpend whenever a model has a cost, so that the shares add
    // up to 1. The passed total counts only when there are no rows.
    if (!rows.empty()) {
        for (const Row& row : rows)
            total += row.cost;
    } else if (totalSpend && std::isfinite(*totalSpend)) {
        total = std::max(*totalSpend, 0.0);
    }
    if (!(total > 0)) {
        total = std::max(total, 0.0);
        return;
    }
    // A spend of 20 against a budget of 50 fills 0.4 of the bar; a spend of 60 sets the scale
    // itself and fills it all.
    double scale = total;
    if (budget && std::isfinite(*budget) && *budget > 0)
        scale = std::max(total, *budget);

    if (rows.empty()) {
        segments.push_back(Segment{QStringLiteral("total"), QStringLiteral("Today's spend"), total,
                                   1, total / scale, 0, false, 1});
        return;
    }

    // Since costs fall along the rows, trimming from the end until one is wide enough leaves only
    // wide enough ones. At scale 100, width 300 and minimum 2, a cost of 0.5 takes 1.5 points and
    // is folded. The count can reach 0, leaving Other alone.
    std::size_t namedCount = std::min<std::size_t>(maxNamed, rows.size());
    while (namedCount > 0 && rows[namedCount - 1].cost / scale * barWidth < minSegmentWidth)
        --namedCount;

    double restSum = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const bool named = i < namedCount;
        if (named)
            segments.push_back(Segment{row.id, row.label, row.cost, row.cost / total,
                                       row.cost / scale, static_cast<int>(i), false, 1});
        else
            restSum += row.cost;
        // A folded model keeps its own detail row and share but has no rank.
        detailRows.push_back(
            DetailRow{row.id, row.label, row.cost, row.cost / total, !named,
                      named ? std::optional<int>(static_cast<int>(i)) : std::nullopt});
    }
    if (namedCount < rows.size())
        segments.push_back(Segment{QStringLiteral("other"), QStringLiteral("Other"), restSum,
                                   restSum / total, restSum / scale, std::nullopt, true,
                                   static_cast<int>(rows.size() - namedCount)});
}

SpendBreakdown SpendBreakdown::of(const Usage& usage, std::optional<double> budget,
                                  double barWidth) {
    return SpendBreakdown(usage.models, usage.spend(), budget, barWidth, 2,
                          usage.summary.prefersBilled());
}

// Folded models are read out under their own names. The text is empty when no model had a cost,
// even if there is a total.
QString SpendBreakdown::spokenSummary(const QLocale& locale) const {
    QStringList parts;
    for (const DetailRow& row : detailRows)
        parts << row.label + u' ' + Wire::money(row.spend, locale);
    return parts.join(QStringLiteral(", "));
}
