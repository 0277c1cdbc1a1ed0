#include "cli/ClaudeDesktop.h"
#include "companion/Companion.h"

#include <algorithm>

// One harness's figures and card state in the current range, and the harnesses that get a row.

QString Companion::usageKey(const QString& harness, Key key) const {
    return key == 1 ? harness : harness + QLatin1Char('#') + QString::number(key);
}

namespace {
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

std::vector<Harness> Companion::listedHarnesses() const {
    std::vector<Harness> base = displayHarnesses();
    bool hasClaudeCode = std::any_of(base.begin(), base.end(), [](const Harness& h) {
        return h.harness == QStringLiteral("claude-code");
    });
    const Harness* desktop = nullptr;
    for (const Harness& h : base)
        if (h.harness == ClaudeDesktop::harness)
            desktop = &h;
    bool desktopConnected = desktop && desktop->connected;
    if (hasClaudeCode)
        base.erase(
            std::remove_if(base.begin(), base.end(),
                           [](const Harness& h) { return h.harness == ClaudeDesktop::harness; }),
            base.end());
    if (harnessTotals_.empty())
        return base;
    std::vector<Harness> listed;
    for (const Harness& h : base) {
        bool keep = h.connected || harnessActions_->pendingHarnessChanges().count(h.harness) ||
                    restartIDs().contains(h.harness);
        if (h.harness == QStringLiteral("claude-code") &&
            (desktopConnected ||
             harnessActions_->pendingHarnessChanges().count(ClaudeDesktop::harness)))
            keep = true;
        for (const auto& [key, rows] : harnessTotals_)
            keep = keep || rows.count(h.harness);
        if (keep)
            listed.push_back(h);
    }
    return listed;
}

std::optional<double> Companion::harnessSpend(const QString& harness) const {
    const Key k = keyOf(historyRange_);
    const Usage* hu = inRange(harnessUsage_, rangeHarnessUsage_, k, harness);
    const Usage* rangeUsage = usage(historyRange_);
    bool preferBilled =
        rangeUsage ? rangeUsage->summary.prefersBilled() : (hu && hu->summary.prefersBilled());
    std::optional<double> s = hu ? hu->spend(preferBilled) : std::nullopt;
    if (auto totals = harnessTotals_.find(k);
        totals != harnessTotals_.end() && (!staleHarnessTotals_.count(k) || !s)) {
        auto row = totals->second.find(harness);
        if (row == totals->second.end())
            return std::nullopt;
        return valueOf(row->second.costUsd(preferBilled));
    }
    if (isPreview_ && k != 1) {
        auto today = usage_ ? usage_->spend() : std::nullopt;
        auto range = rangeUsage ? rangeUsage->spend() : std::nullopt;
        if (today && *today > 0 && range) {
            const Usage* day = find(harnessUsage_, harness);
            if (!day)
                return std::nullopt;
            auto own = day->spend(rangeUsage->summary.prefersBilled());
            if (!own)
                return std::nullopt;
            return *own * *range / *today;
        }
    }
    return s;
}

std::optional<double> Companion::harnessTokens(const QString& harness) const {
    const Key k = keyOf(historyRange_);
    const Usage* hu = inRange(harnessUsage_, rangeHarnessUsage_, k, harness);
    if (auto totals = harnessTotals_.find(k);
        totals != harnessTotals_.end() && (!staleHarnessTotals_.count(k) || !hu)) {
        auto row = totals->second.find(harness);
        if (row == totals->second.end())
            return std::nullopt;
        return valueOf(row->second.totalTokens);
    }
    if (isPreview_ && k != 1) {
        const Usage* rangeUsage = usage(historyRange_);
        auto today = usage_ ? usage_->spend() : std::nullopt;
        auto range = rangeUsage ? rangeUsage->spend() : std::nullopt;
        if (today && *today > 0 && range) {
            const Usage* day = find(harnessUsage_, harness);
            auto tokens = day ? day->tokens() : std::nullopt;
            if (!tokens)
                return std::nullopt;
            return *tokens * *range / *today;
        }
    }
    return hu ? hu->tokens() : std::nullopt;
}

std::optional<std::pair<Usage, HistoryRange>>
Companion::harnessCardUsage(const QString& harness) const {
    const Key k = keyOf(historyRange_);
    if (k != 1)
        if (auto r = rangeHarnessUsage_.find(k); r != rangeHarnessUsage_.end())
            if (const Usage* u = find(r->second, harness))
                return std::pair{*u, historyRange_};
    if (const Usage* u = find(harnessUsage_, harness))
        return std::pair{*u, HistoryRange::today()};
    return std::nullopt;
}

std::optional<QString> Companion::harnessCardError(const QString& harness) const {
    const QString key = usageKey(harness, keyOf(historyRange_));
    if (loadingUsage_.count(key))
        return std::nullopt;
    auto it = usageErrors_.find(key);
    return it == usageErrors_.end() ? std::nullopt : std::optional<QString>(it->second);
}
