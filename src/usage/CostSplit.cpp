/*
 * Splits a window's cost by where it came from, with amounts and shares for display. make derives
 * the billed part from the usage summary, adds own-key, shared-key and outside spend, drops parts
 * that are too small and divides the others by their sum. The remaining functions map a kind to
 * its stored name, label and colour.
 */
#include "usage/CostSplit.h"

#include "usage/SpendPalette.h"

#include <algorithm>
#include <cmath>

namespace {

// A finite value, raised to 0 when negative; 0 otherwise.
double nonNegative(const std::optional<Amount>& amount) {
    const auto v = valueOf(amount);
    return v && std::isfinite(*v) ? std::max(*v, 0.0) : 0.0;
}

// Half a cent, the least amount that rounds to 0.01.
constexpr double cent = 0.005;

} // namespace

std::optional<CostSplit> CostSplit::make(const Usage::Summary& summary, double outsideCorvane) {
    const auto estimated = valueOf(summary.estimatedUsageCostUsd);
    // The estimate is required even when a spend figure is present.
    if (!estimated || !std::isfinite(*estimated) || *estimated < 0)
        return std::nullopt;
    const double own = nonNegative(summary.byokSpendUsd);
    const double shared = nonNegative(summary.unbilledSharedKeyCostUsd);
    const double outside =
        std::isfinite(outsideCorvane) && outsideCorvane >= 0 ? outsideCorvane : 0.0;
    const auto spend = valueOf(summary.spendUsd);
    // Without a finite spend the estimate stands in, less the shared-key cost that nobody was
    // billed for. Estimate 10, shared 2 and own 3 give base 8, billed 5, own 3 and a note of 2.
    const double base = spend && std::isfinite(*spend) ? *spend : *estimated - shared;
    // Own-key spend is part of base, so it is taken out here or it would be counted twice.
    const double billed = std::max(base - own, 0.0);

    std::vector<std::pair<Kind, double>> candidates;
    std::optional<double> note;
    // With nothing billed, the shared-key cost becomes a part of its own and needs no note.
    // Own-key spend is no candidate in this case.
    if (base <= 0 && shared >= cent) {
        candidates = {{Kind::sharedUnbilled, shared}, {Kind::outsideCorvane, outside}};
    } else {
        candidates = {
            {Kind::billed, billed}, {Kind::ownKeys, own}, {Kind::outsideCorvane, outside}};
        if (shared >= cent)
            note = shared;
    }
    CostSplit split;
    for (const auto& [kind, amount] : candidates)
        if (amount >= cent) {
            split.parts.push_back(Part{kind, amount, 0});
            split.total += amount;
        }
    // From here on total is at least half a cent, so the division below cannot be by zero.
    if (split.parts.empty())
        return std::nullopt;
    // Shares need the finished total, hence the second pass. Amounts of 5, 3 and 2 give 0.5, 0.3
    // and 0.2.
    for (Part& part : split.parts)
        part.share = std::min(part.amount / split.total, 1.0);
    split.unbilledNote = note;
    return split;
}

QString CostSplit::rawValue(Kind kind) {
    switch (kind) {
    case Kind::billed:
        return QStringLiteral("billed");
    case Kind::ownKeys:
        return QStringLiteral("ownKeys");
    case Kind::sharedUnbilled:
        return QStringLiteral("sharedUnbilled");
    case Kind::outsideCorvane:
        return QStringLiteral("outsideCorvane");
    }
    return {};
}

std::optional<CostSplit::Kind> CostSplit::fromRawValue(const QString& raw) {
    // Searching through rawValue keeps both directions in step. A new kind must be added to this
    // list too, or its name cannot be read back.
    for (Kind kind : {Kind::billed, Kind::ownKeys, Kind::sharedUnbilled, Kind::outsideCorvane})
        if (rawValue(kind) == raw)
            return kind;
    return std::nullopt;
}

QString CostSplit::label(Kind kind) {
    switch (kind) {
    case Kind::billed:
        return QStringLiteral("Billed by Corvane");
    case Kind::ownKeys:
        return QStringLiteral("Your own provider keys");
    case Kind::sharedUnbilled:
        return QStringLiteral("Shared keys (not billed)");
    case Kind::outsideCorvane:
        return QStringLiteral("Vistrel, Lumeth and other AI");
    }
    return {};
}

std::uint32_t CostSplit::fillHex(Kind kind) {
    switch (kind) {
    case Kind::billed:
        return SpendPalette::accent;
    case Kind::ownKeys:
        return SpendPalette::ranked[0];
    case Kind::sharedUnbilled:
        return SpendPalette::other;
    case Kind::outsideCorvane:
        return SpendPalette::ranked[2];
    }
    return 0;
}
