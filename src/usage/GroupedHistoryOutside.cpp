/*
 * Builds the chart lines that set the product's own spend beside spend made elsewhere, keyed by
 * outside source or by provider. The product line is made first from its usage result; in the
 * source grouping it may then be replaced by one line per harness plus a remainder, provided the
 * harness figures fit inside it. Outside series are next added point by point into lines found by
 * key, with a window deciding which dates count and which day they land on. Product lines go ahead
 * of outside lines in the result.
 */
#include "usage/GroupedHistory.h"

#include <QHash>
#include <algorithm>

namespace GroupedHistory {

QString providerLabel(const QString& provider) {
    const QString upper = provider.toUpper();
    static const QHash<QString, QString> known{{"PELM", "Pelm"},
                                               {"OPENAI", "OpenAI"},
                                               {"ANTHROPIC", "Anthropic"},
                                               {"CURSOR", "Cursor"},
                                               {"GOOGLE", "Google"}};
    // The lookup uses the upper-cased name, so any casing of a known provider gets its fixed
    // spelling. Others get a plain capital: "fooBAR" becomes "Foobar".
    if (const auto found = known.constFind(upper); found != known.constEnd())
        return *found;
    if (provider.isEmpty())
        return QStringLiteral("Unknown provider");
    return provider.left(1).toUpper() + provider.mid(1).toLower();
}

std::optional<std::vector<GroupedLine>>
corvaneByHarness(const GroupedLine& corvane, const std::optional<Usage>& harnesses,
                 const std::optional<std::vector<QString>>& dates) {
    if (!harnesses || !harnesses->groups || harnesses->groups->empty())
        return std::nullopt;
    const std::vector<Usage::Day>& series = harnesses->days();
    // Dates must match in value and order, because the daily sums below pair harness days with
    // product days by position alone.
    if (dates) {
        std::vector<QString> harnessDates;
        for (const Usage::Day& day : series)
            if (day.date)
                harnessDates.push_back(*day.date);
        if (harnessDates != *dates)
            return std::nullopt;
    }
    const std::size_t m = corvane.spendByDay.size();
    std::vector<double> running(m, 0.0);
    const bool preferBilled = harnesses->summary.prefersBilled();

    std::vector<GroupedLine> lines;
    double harnessSum = 0;
    for (const Usage::GroupSpend& group : *harnesses->groups) {
        // A group without an id is keyed by its label, and one with neither by "unknown". The same
        // key finds the group's slice in each day.
        const QString key = group.id ? *group.id : group.label.value_or(QStringLiteral("unknown"));
        // Unattributed spend gets no line here. It stays out of the harness sum and so ends up in
        // the remainder.
        if (key == unattributedHarness)
            continue;
        GroupedLine line;
        line.id = QStringLiteral("product:corvane:") + key;
        line.label = group.label.value_or(key);
        line.spend = std::max(valueOr0(group.costUsd(preferBilled)), 0.0);
        line.tokensByDay.assign(m, 0.0);
        if (dates) {
            for (const Usage::Day& day : series) {
                // A day without a slice for this harness still pushes a zero, which keeps later
                // days at their right positions.
                const auto slice = day.slice(key);
                line.spendByDay.push_back(
                    slice ? std::max(valueOr0(slice->costUsd(preferBilled)), 0.0) : 0.0);
            }
        } else {
            // Without dates the days stay zero and only the totals are compared.
            line.spendByDay.assign(m, 0.0);
        }
        for (std::size_t d = 0; d < std::min(m, line.spendByDay.size()); ++d)
            running[d] += line.spendByDay[d];
        harnessSum += line.spend;
        lines.push_back(std::move(line));
    }
    // With nothing but unattributed spend there is no split, and the caller keeps the single
    // product line.
    if (lines.empty())
        return std::nullopt;
    // The split stands only where the harness figures agree with the product line.
    constexpr double tolerance = 0.005;
    // Only an excess rejects the split; a shortfall goes to the remainder. For a product spend of
    // 10.00, a harness sum of 10.004 passes and 10.01 does not.
    if (harnessSum > corvane.spend + tolerance)
        return std::nullopt;
    // One day over its product figure drops the whole split, even when the totals fit.
    if (dates)
        for (std::size_t d = 0; d < m; ++d)
            if (running[d] > corvane.spendByDay[d] + tolerance)
                return std::nullopt;

    GroupedLine rest;
    rest.id = QStringLiteral("product:corvane:rest");
    rest.label = QStringLiteral("Other");
    // Product spend of 10 with harnesses at 6 and 3 leaves 1 here. The clamp turns an excess
    // within the tolerance into zero instead of a small negative amount.
    rest.spend = std::max(corvane.spend - harnessSum, 0.0);
    rest.spendByDay.assign(m, 0.0);
    for (std::size_t d = 0; d < m; ++d)
        rest.spendByDay[d] = std::max(corvane.spendByDay[d] - running[d], 0.0);
    rest.tokensByDay.assign(m, 0.0);
    rest.alwaysOther = true;
    lines.push_back(std::move(rest));
    return lines;
}

UsageHistory outside(const AISpend& spend, const Usage& corvane,
                     const std::optional<Usage>& harnesses, OutsideKey by,
                     const QSet<QString>& spendDates, bool singleDay) {
    const bool byProvider = by == OutsideKey::provider;
    const QString prefix = byProvider ? QStringLiteral("provider:") : QStringLiteral("product:");

    const std::vector<Usage::Day>& series = corvane.days();
    const std::optional<std::vector<QString>> dated = corvane.seriesDates();
    const std::vector<QString> dates = dated.value_or(std::vector<QString>{});
    const std::size_t n = dates.size();

    GroupedLine product;
    product.id = prefix + QStringLiteral("corvane");
    product.label = byProvider ? QStringLiteral("Pelm Corvane") : QStringLiteral("Corvane");
    product.spend = corvane.spend().value_or(0);
    // Without series dates the daily list stays empty, matching the zero-length days of the
    // outside lines.
    if (n > 0) {
        const bool preferBilled = corvane.summary.prefersBilled();
        for (const Usage::Day& day : series)
            product.spendByDay.push_back(valueOr0(day.costUsd(preferBilled)));
    }
    product.tokensByDay.assign(n, 0.0);
    product.pinned = true;
    if (byProvider)
        product.colorHex = corvaneAccentHex;

    std::vector<GroupedLine> productLines;
    std::vector<GroupedLine> outsideLines;
    QHash<QString, std::size_t> keys;
    if (byProvider) {
        productLines.push_back(product);
    } else {
        // The split replaces the product line rather than joining it, so its spend is not counted
        // twice.
        productLines =
            corvaneByHarness(product, harnesses, dated).value_or(std::vector<GroupedLine>{product});
    }

    // Without available spend series the chart still gets its product lines.
    if (spend.isAvailable() && spend.series) {
        Window window(dates, spendDates);
        for (const AISpend::Series& s : *spend.series) {
            const auto source = AISpend::outsideSource(s);
            if (!source)
                continue;
            QString key, label;
            if (byProvider) {
                const QString provider = s.provider.value_or(QString()).toUpper();
                if (provider == QLatin1String("PELM")) {
                    key = QStringLiteral("corvane");
                } else {
                    // Series without a provider share the empty key, and so form one line labelled
                    // "Unknown provider".
                    key = provider.toLower();
                    label = providerLabel(provider);
                }
            } else if (source->direct) {
                label = AISpend::seriesLabel(s);
                // Direct sources merge by label regardless of case; the line shows the label of
                // the first series met.
                key = label.toLower();
            } else {
                key = source->id;
                label = source->name;
            }
            // The maker's own products count with the product service.
            GroupedLine* line = nullptr;
            if (byProvider && key == QLatin1String("corvane")) {
                line = &productLines.front();
            } else {
                // The map holds positions, not pointers, since adding a line can move the vector's
                // storage. For the same reason the line pointer is taken afresh for each series,
                // after any insertion.
                auto found = keys.constFind(key);
                if (found == keys.constEnd()) {
                    found = keys.insert(key, outsideLines.size());
                    outsideLines.push_back(GroupedLine::empty(prefix + key, label, n));
                }
                line = &outsideLines[*found];
            }
            if (!s.points)
                continue;
            for (const AISpend::Series::Point& point : *s.points) {
                // The dereferences of the cost below rely on this test.
                if (!isPositive(point.costUsd))
                    continue;
                const Window::Place place = window.place(point.bucketDate);
                if (!place.inWindow)
                    continue;
                line->spend += *point.costUsd->value;
                // A point in the window but without a chart day still counts in the total, so a
                // line's total can exceed the sum of its days.
                if (place.index && *place.index < int(line->spendByDay.size()))
                    line->spendByDay[*place.index] += *point.costUsd->value;
            }
        }
    }

    std::vector<GroupedLine> lines = std::move(productLines);
    for (GroupedLine& line : outsideLines)
        lines.push_back(std::move(line));
    return UsageHistory(std::move(lines), dates, singleDay, prefix + QStringLiteral("other"));
}

} // namespace GroupedHistory
