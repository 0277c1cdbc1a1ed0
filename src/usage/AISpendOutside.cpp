/*
 * Splits the account's AI spend for a chosen set of days into the total that went through the
 * service and a list of sources outside it. Both results rest on outsideSource, which gives
 * nothing for a series that belongs to the service, so each series counts on one side only. For
 * the outside list, series are first summed into one accumulator per source id, then turned into
 * sorted shares once all series are in.
 */
#include "usage/AISpend.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace {

using Source = AISpend::Source;
using Part = AISpend::Source::Part;
using Amounts = std::map<QString, double>;

// Shares of at least half a cent, largest first, equal amounts by name.
std::vector<Part> parts(const Amounts& amounts, const std::map<QString, Amounts>& models) {
    // Nested shares are built by calling this again with an empty model map, so the nesting stops
    // at one level below the names given here.
    std::vector<Part> result;
    for (const auto& [name, value] : amounts) {
        // Written as a negated comparison so that a NaN amount is dropped too, which keeps the
        // sort below well ordered.
        if (!(value >= 0.005))
            continue;
        const auto inner = models.find(name);
        result.push_back(Part{
            name, value, inner == models.end() ? std::vector<Part>{} : parts(inner->second, {})});
    }
    std::stable_sort(result.begin(), result.end(), [](const Part& a, const Part& b) {
        if (a.amount != b.amount)
            return a.amount > b.amount;
        return a.name < b.name;
    });
    return result;
}

// Running sums for one source id. In partModels, series without a part name are filed under the
// default-constructed QString, which is read back later for the source's own share.
struct Accumulator {
    QString name;
    double amount = 0;
    Amounts parts;
    Amounts models;
    std::map<QString, Amounts> partModels;
    bool estimated = false;
    QString tile;
    double tokens = 0;
};

} // namespace

// A display label wins; otherwise whichever of provider and product exist are joined, provider
// first. outsideSource also derives an id from this text, so changing the format changes which
// series merge.
QString AISpend::seriesLabel(const Series& series) {
    if (series.displayLabel)
        return *series.displayLabel;
    QStringList present;
    if (series.provider)
        present.append(*series.provider);
    if (series.product)
        present.append(*series.product);
    return present.join(QStringLiteral(" \u00B7 "));
}

// Only the first letter is changed, so code_review becomes "Code review".
QString AISpend::productLabel(const QString& product) {
    QString label = product;
    label.replace(u'_', u' ');
    if (label.isEmpty())
        return label;
    return label.left(1).toUpper() + label.mid(1);
}

// The order of the checks decides the owner: an API key id settles it first, then a first-party
// product, then a known provider. A vistrel product billed under ANTHROPIC therefore counts as
// Vistrel, not as that provider's direct spend.
std::optional<AISpend::Outside> AISpend::outsideSource(const Series& series) {
    if (series.corvaneApiKeyId)
        return std::nullopt;
    // Case is folded here because the product ids are compared in lower case and the provider
    // table is keyed in upper case.
    const std::optional<QString> product =
        series.product ? std::optional(series.product->toLower()) : std::nullopt;
    const std::optional<QString> provider =
        series.provider ? std::optional(series.provider->toUpper()) : std::nullopt;
    if (provider == QLatin1String("PELM") && !product)
        return std::nullopt;
    if (product) {
        if (FirstParties::vistrelProducts().contains(*product) ||
            *product == QLatin1String("vistrel"))
            return Outside{QStringLiteral("vistrel"), QStringLiteral("Vistrel"),
                           FirstParty::vistrel, nullptr};
        if (*product == QLatin1String("lumeth"))
            return Outside{QStringLiteral("lumeth"), QStringLiteral("Lumeth"), FirstParty::lumeth,
                           nullptr};
    }
    if (provider) {
        const auto found = Direct::all().find(*provider);
        if (found != Direct::all().end())
            return Outside{found->second.id, found->second.name, std::nullopt, &found->second};
    }
    // Any other series becomes its own source. The lower-cased label is the id, so labels that
    // differ only in case merge into one.
    const QString label = seriesLabel(series);
    return Outside{label.toLower(), label, std::nullopt, nullptr};
}

double AISpend::corvaneTotal(const QSet<QString>& dates) const {
    if (!isAvailable() || !series)
        return 0;
    double total = 0;
    for (const Series& one : *series) {
        if (outsideSource(one) || !one.points)
            continue;
        for (const Series::Point& point : *one.points) {
            // The isPositive check must come before valueOf is dereferenced below.
            if (!point.bucketDate || !isPositive(point.costUsd))
                continue;
            const auto key = day(*point.bucketDate);
            if (key && dates.contains(*key))
                total += *valueOf(point.costUsd);
        }
    }
    return total;
}

std::vector<AISpend::Source> AISpend::outsideCorvane(const QSet<QString>& dates) const {
    std::vector<Source> sources;
    if (!isAvailable() || !series)
        return sources;
    // The same bucket dates repeat across series; each is read once per call.
    QHash<QString, bool> inSet;
    QStringList order;
    QHash<QString, Accumulator> entries;
    for (const Series& one : *series) {
        const auto outside = outsideSource(one);
        if (!outside)
            continue;
        const std::optional<QString> product =
            one.product ? std::optional(one.product->toLower()) : std::nullopt;

        double sum = 0;
        if (one.points) {
            for (const Series::Point& point : *one.points) {
                if (!point.bucketDate || !isPositive(point.costUsd))
                    continue;
                auto cached = inSet.find(*point.bucketDate);
                if (cached == inSet.end()) {
                    const auto key = day(*point.bucketDate);
                    // A date that can't be read is cached as not in the set, so its cost is left
                    // out.
                    cached = inSet.insert(*point.bucketDate, key && dates.contains(*key));
                }
                if (*cached)
                    sum += *valueOf(point.costUsd);
            }
        }

        // A first-party product missing from the table stays unnamed and its spend falls into the
        // source's own share. A direct provider with a product table gets a name for every series,
        // "Other" when no product is given.
        std::optional<QString> partName;
        QString tile;
        if (outside->firstParty) {
            if (product) {
                const auto& table = FirstParties::vistrelParts();
                if (const auto found = table.find(*product); found != table.end())
                    partName = found->second;
            }
            tile = FirstParties::rawValue(*outside->firstParty);
        } else if (outside->direct) {
            const auto& products = outside->direct->products;
            if (!products.empty()) {
                if (!product)
                    partName = QStringLiteral("Other");
                else if (const auto found = products.find(*product); found != products.end())
                    partName = found->second;
                else
                    partName = productLabel(*product);
            }
            tile = outside->direct->id;
        } else {
            tile = one.provider ? one.provider->toUpper().toLower() : outside->id;
        }

        // The entry is made even when sum is 0, so a source without spend on the chosen days is
        // still returned. Name and tile come from the first series seen for the id.
        auto entry = entries.find(outside->id);
        if (entry == entries.end()) {
            order.append(outside->id);
            Accumulator fresh;
            fresh.name = outside->name;
            fresh.tile = tile;
            entry = entries.insert(outside->id, fresh);
        }
        // This reference is valid only until the next insert into the hash, so each series looks
        // its entry up again.
        Accumulator& acc = *entry;
        acc.amount += sum;
        if (partName)
            acc.parts[*partName] += sum;

        const auto total = valueOf(one.totalCostUsd);
        // Model figures have no dates, so they are scaled by the share of the series total that
        // falls on the chosen days. With a total of 10 and a sum of 4 the ratio is 0.4, and a
        // model costing 5 adds 2. The cap at 1 keeps figures from being scaled up when the points
        // exceed the total.
        if (total && sum > 0 && std::isfinite(*total) && *total > 0) {
            if (sum < *total - 0.005)
                acc.estimated = true;
            const double ratio = std::min(sum / *total, 1.0);
            for (const Series::Model& model :
                 one.modelBreakdown.value_or(std::vector<Series::Model>{})) {
                // A skipped model adds no tokens either.
                if (!isPositive(model.totalCostUsd) || (!model.modelKey && !model.model))
                    continue;
                const QString key = model.modelKey ? *model.modelKey : *model.model;
                const double value = *valueOf(model.totalCostUsd) * ratio;
                acc.models[key] += value;
                acc.partModels[partName.value_or(QString())][key] += value;
                acc.tokens += model.tokens() * ratio;
            }
        }
    }

    sources.reserve(order.size());
    // QHash has no dependable order, so sources are returned in the order their ids first
    // appeared, not by amount.
    for (const QString& id : std::as_const(order)) {
        const Accumulator& acc = entries[id];
        Source source;
        source.id = id;
        source.name = acc.name;
        source.amount = acc.amount;
        source.parts = parts(acc.parts, acc.partModels);
        // The own share is what remains after the named parts: 10 with parts of 6 and 3 leaves 1.
        // Parts dropped for being under half a cent end up here as well, and the max keeps
        // rounding from giving a negative amount.
        if (!source.parts.empty() && !Direct::ids().contains(id)) {
            double named = 0;
            for (const Part& part : source.parts)
                named += part.amount;
            const auto unnamed = acc.partModels.find(QString());
            source.own = Part{QStringLiteral("Your sessions"), std::max(acc.amount - named, 0.0),
                              unnamed == acc.partModels.end() ? std::vector<Part>{}
                                                              : parts(unnamed->second, {})};
        }
        source.models = parts(acc.models, {});
        source.modelsEstimated = acc.estimated;
        source.tile = acc.tile;
        // Includes tokens of models whose cost was too small to be listed.
        source.tokens = acc.tokens;
        sources.push_back(std::move(source));
    }
    return sources;
}
