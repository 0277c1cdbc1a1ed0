/*
 * Works out the spend, tokens, usage and error that one harness shows in the selected range, and
 * which harnesses are listed at all. A figure comes from the range's harness totals while those
 * are current, otherwise from the harness's own usage read, and a preview can scale the day's
 * figure to the range instead. Lookups go by the key of the selected range; key 1 is today, whose
 * reads sit in a map of their own.
 */
#include "cli/ClaudeDesktop.h"
#include "companion/Companion.h"

#include <algorithm>

// One harness's figures and card state in the current range, and the harnesses that get a row.

namespace {
// The result points into the map, so it holds only as long as that entry does; harnessCardUsage
// hands out a copy instead.
const Usage* find(const std::map<QString, Usage>& map, const QString& id) {
    auto it = map.find(id);
    return it == map.end() ? nullptr : &it->second;
}
// One harness's own usage read for the range `k`: the day's for today, else the range's.
const Usage* inRange(const std::map<QString, Usage>& today,
                     const std::map<Companion::Key, std::map<QString, Usage>>& ranges,
                     Companion::Key k, const QString& id) {
    if (k == 1)
        return find(today, id);
    auto r = ranges.find(k);
    return r == ranges.end() ? nullptr : find(r->second, id);
}
} // namespace

// Claude Desktop gets no row beside Claude Code; its connection or pending change keeps the Claude
// Code row listed instead. Once there are totals, a harness stays if it is connected, has a
// pending change, has a session to restart or appears in some range's totals.
std::vector<Harness> Companion::listedHarnesses() const {
    std::vector<Harness> base = displayHarnesses();
    bool hasClaudeCode = std::any_of(base.begin(), base.end(), [](const Harness& h) {
        return h.harness == QStringLiteral("claude-code");
    });
    const Harness* desktop = nullptr;
    for (const Harness& h : base)
        if (h.harness == ClaudeDesktop::harness)
            desktop = &h;
    // Read before the erase below, which moves or destroys the element that `desktop` points to.
    bool desktopConnected = desktop && desktop->connected;
    if (hasClaudeCode)
        base.erase(
            std::remove_if(base.begin(), base.end(),
                           [](const Harness& h) { return h.harness == ClaudeDesktop::harness; }),
            base.end());
    // With no totals at all, nothing shows which harnesses went unused, so none is hidden.
    if (usage_.harnessTotals.empty())
        return base;
    std::vector<Harness> listed;
    for (const Harness& h : base) {
        bool keep = h.connected || harnessActions_->pendingHarnessChanges().count(h.harness) ||
                    restartIDs().contains(h.harness);
        if (h.harness == QStringLiteral("claude-code") &&
            (desktopConnected ||
             harnessActions_->pendingHarnessChanges().count(ClaudeDesktop::harness)))
            keep = true;
        // The totals of every loaded range count, so a harness found only in a longer range keeps
        // its row while today is selected.
        for (const auto& [key, rows] : usage_.harnessTotals)
            keep = keep || rows.count(h.harness);
        if (keep)
            listed.push_back(h);
    }
    return listed;
}

// Current totals win over the harness's own read; stale ones win only if that read has no spend.
// Outside a preview, totals of 4 and an own read of 5 give 4 while the totals are current and 5
// once they are stale. When the totals are used, a harness missing from them has no figure,
// whatever its own read says.
std::optional<double> Companion::harnessSpend(const QString& harness) const {
    const Key k = keyOf(selection_->historyRange());
    const Usage* hu = inRange(usage_.harnessUsage, usage_.rangeHarnessUsage, k, harness);
    const Usage* rangeUsage = usage(selection_->historyRange());
    // The range's overall read picks the cost basis for all harnesses, which keeps their rows
    // comparable; the harness's own read decides only while the range has none.
    bool preferBilled =
        rangeUsage ? rangeUsage->summary.prefersBilled() : (hu && hu->summary.prefersBilled());
    std::optional<double> s = hu ? hu->spend(preferBilled) : std::nullopt;
    if (auto totals = usage_.harnessTotals.find(k);
        totals != usage_.harnessTotals.end() && (!usage_.staleHarnessTotals.count(k) || !s)) {
        auto row = totals->second.find(harness);
        if (row == totals->second.end())
            return std::nullopt;
        return valueOf(row->second.costUsd(preferBilled));
    }
    if (preview_ && k != 1)
        if (auto scale = preview_->rangeScale(usage_.usage, rangeUsage)) {
            const Usage* day = find(usage_.harnessUsage, harness);
            auto own = day ? day->spend(rangeUsage->summary.prefersBilled()) : std::nullopt;
            return own ? std::optional(scale->of(*own)) : std::nullopt;
        }
    return s;
}

// Takes its sources in harnessSpend's order, but here an own read is enough to pass over stale
// totals, even if it holds no token count.
std::optional<double> Companion::harnessTokens(const QString& harness) const {
    const Key k = keyOf(selection_->historyRange());
    const Usage* hu = inRange(usage_.harnessUsage, usage_.rangeHarnessUsage, k, harness);
    if (auto totals = usage_.harnessTotals.find(k);
        totals != usage_.harnessTotals.end() && (!usage_.staleHarnessTotals.count(k) || !hu)) {
        auto row = totals->second.find(harness);
        if (row == totals->second.end())
            return std::nullopt;
        return valueOf(row->second.totalTokens);
    }
    if (preview_ && k != 1)
        if (auto scale = preview_->rangeScale(usage_.usage, usage(selection_->historyRange()))) {
            const Usage* day = find(usage_.harnessUsage, harness);
            auto tokens = day ? day->tokens() : std::nullopt;
            return tokens ? std::optional(scale->of(*tokens)) : std::nullopt;
        }
    return hu ? hu->tokens() : std::nullopt;
}

std::optional<std::pair<Usage, HistoryRange>>
Companion::harnessCardUsage(const QString& harness) const {
    const Key k = keyOf(selection_->historyRange());
    if (k != 1)
        if (auto r = usage_.rangeHarnessUsage.find(k); r != usage_.rangeHarnessUsage.end())
            if (const Usage* u = find(r->second, harness))
                return std::pair{*u, selection_->historyRange()};
    if (const Usage* u = find(usage_.harnessUsage, harness))
        return std::pair{*u, HistoryRange::today()};
    return std::nullopt;
}

std::optional<QString> Companion::harnessCardError(const QString& harness) const {
    const QString key = UsageState::usageKey(harness, keyOf(selection_->historyRange()));
    // While a read is under way, an error left from an earlier attempt is not reported.
    if (usage_.loadingUsage.count(key))
        return std::nullopt;
    auto it = usage_.usageErrors.find(key);
    return it == usage_.usageErrors.end() ? std::nullopt : std::optional<QString>(it->second);
}
