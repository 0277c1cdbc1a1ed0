/*
 * Derives the figures of the usage header and the harness rows from the usage of a range plus the
 * spend found outside it. Built histories and outside sources are memoized by range key, while
 * totals are summed again on each call. The row figures take the selected history range, whereas
 * the header totals take the range they are given. An empty result means the figure is unknown,
 * which is kept apart from zero.
 */
#include "cli/ClaudeDesktop.h"
#include "companion/Companion.h"
#include "usage/NumberFormat.h"

#include <cmath>

// The figures of the usage header, the harness rows and cards, and the hint of the service's
// own spend row.

const std::vector<AISpend::Source>& Companion::outsideSources(const HistoryRange& range) {
    // The reference points into the memo, so it must not be kept once the memos are cleared. An
    // entry missing after outsideCorvane becomes an empty list and is stored as such.
    const Key key = keyOf(range);
    if (auto it = memos_.outside.find(key); it != memos_.outside.end())
        return it->second;
    outsideCorvane(range);
    return memos_.outside[key];
}

std::optional<double> Companion::totalSpend(const HistoryRange& range) {
    const Usage* u = usage(range);
    auto spent = u ? u->spend() : std::nullopt;
    // Without a spend from the usage there is no total, even when outside sources exist. With 12
    // from the usage and sources of 3 and 0.5 the total is 15.5.
    if (!spent)
        return std::nullopt;
    double total = *spent;
    for (const AISpend::Source& source : outsideSources(range))
        total += source.amount;
    return total;
}

std::optional<double> Companion::totalTokens(const HistoryRange& range) {
    const Usage* u = usage(range);
    auto tokens = u ? u->tokens() : std::nullopt;
    if (!tokens)
        return std::nullopt;
    double total = *tokens;
    for (const AISpend::Source& source : outsideSources(range))
        total += source.tokens;
    return total;
}

bool Companion::isLoading(const HistoryRange& range) const {
    const Key key = keyOf(range);
    // Key 1 is left out and reports no loading here, even if it is in the set.
    return key != 1 && usage_.loadingRange.count(key) > 0;
}

std::optional<UsageHistory> Companion::history(const HistoryRange& range) {
    const Key key = keyOf(range);
    if (auto it = memos_.histories.find(key); it != memos_.histories.end())
        return it->second;
    const Usage* u = usage(range);
    // A missing usage is not memoized, so a later call can still build the history once the usage
    // has arrived.
    if (!u)
        return std::nullopt;
    UsageHistory built(*u, range.days(now(), calendar()) == 1);
    memos_.histories[key] = built;
    return built;
}

std::optional<AISpend::Source> Companion::directSpend(const QString& harness) {
    for (const AISpend::Source& source : outsideSources(selection_->historyRange()))
        if (source.isDirect() && source.id == harness)
            return source;
    return std::nullopt;
}

std::optional<double> Companion::rowSpend(const QString& harness) {
    auto spent = harnessSpend(harness);
    if (!spent)
        return std::nullopt;
    auto direct = directSpend(harness);
    return *spent + (direct ? direct->amount : 0);
}

std::optional<QString> Companion::rowTokens(const QString& harness) {
    auto tokens = harnessTokens(harness);
    if (!tokens || !std::isfinite(*tokens))
        return std::nullopt;
    auto direct = directSpend(harness);
    return Wire::compactCount(*tokens + (direct ? direct->tokens : 0)) + QStringLiteral(" tokens");
}

bool Companion::harnessCardLoading(const QString& harness) const {
    return !harnessCardError(harness);
}

std::optional<Harness> Companion::claudeDesktopHarness() const {
    for (const Harness& h : displayHarnesses())
        if (h.harness == ClaudeDesktop::harness)
            return h;
    return std::nullopt;
}

std::optional<QString> Companion::restKeyHint(const AISpend::Source& source) const {
    // Below half a cent the amount would round to 0.00, and almost no key could be matched to it.
    if (source.amount < 0.005)
        return std::nullopt;
    auto totals = usage_.keyTotals.find(keyOf(selection_->historyRange()));
    if (totals == usage_.keyTotals.end())
        return std::nullopt;
    std::optional<QString> best;
    double bestDifference = 0;
    for (const Usage::GroupSpend& group : totals->second) {
        auto name = group.label ? group.label : group.id;
        auto cost = valueOf(group.costUsd());
        if (!name || !cost || *cost <= 0)
            continue;
        const double difference = std::abs(*cost - source.amount);
        // The strict comparison keeps the first of two equally close groups.
        if (!best || difference < bestDifference) {
            best = name;
            bestDifference = difference;
        }
    }
    // The closest cost must lie within a fifth of the amount. For 10, costs of 9 and 13 differ by
    // 1 and 3, so the first is named; with 13 alone, 3 exceeds 2 and there is no hint.
    if (best && bestDifference <= 0.2 * source.amount)
        return best;
    return std::nullopt;
}
