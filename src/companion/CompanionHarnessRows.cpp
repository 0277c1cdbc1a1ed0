/*
 * Turns the listed harnesses into the panel's rows: sorted by spend, with idle ones folded away,
 * or held in an earlier layout while figures load. harnessRows draws on harnessesLoading,
 * harnessSplit and sortedHarnesses, and each of them stores its result in the memo entry that
 * rowsEntry finds for the current range, stale totals and held layout. A change to what these
 * results depend on must therefore also reach the memo.
 */
#include "companion/Companion.h"

#include <algorithm>
#include <limits>

// Which harnesses get a row, in which order, which fold away as idle, and how the rows keep
// their places while a newly chosen range loads.

std::shared_ptr<RowsMemo::Entry> Companion::rowsEntry() {
    return rowsMemo_.entry(keyOf(selection_->historyRange()), usage_.staleHarnessTotals,
                           layouts_.held());
}

QSet<QString> Companion::restartIDs() const {
    QSet<QString> ids;
    for (const AgentSession& session : restarts_->restartSessions())
        ids.insert(session.harness);
    return ids;
}

// A harness without a figure sorts as -1, below one that spent 0. Spends of 2, none, 0 and 2 give
// the order first, fourth, third, second, since the stable sort leaves equals in listed order.
std::vector<Harness> Companion::sortedHarnesses() {
    auto memo = rowsEntry();
    if (memo->sorted)
        return *memo->sorted;
    std::vector<std::pair<double, Harness>> keyed;
    for (Harness& h : listedHarnesses()) {
        double key = rowSpend(h.harness).value_or(-1);
        keyed.emplace_back(key, std::move(h));
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Harness> sorted;
    for (auto& [key, h] : keyed)
        sorted.push_back(std::move(h));
    memo->sorted = sorted;
    return sorted;
}

// Totals for the key, even stale ones, end the wait, as does an error. Otherwise the harness waits
// until its card usage belongs to this key: with 7 selected, a card still showing today's read is
// waiting.
bool Companion::harnessWaiting(const Harness& harness, Key key) {
    if (harnessSpend(harness.harness) || usage_.harnessTotals.count(key) ||
        harnessCardError(harness.harness))
        return false;
    auto card = harnessCardUsage(harness.harness);
    return !card || keyOf(card->second) != key;
}

// Without a connection nothing counts as loading. Otherwise one waiting harness is enough, so the
// loop stops at the first.
bool Companion::harnessesLoading() {
    auto memo = rowsEntry();
    if (memo->loading)
        return *memo->loading;
    bool loading = false;
    if (isConnected()) {
        loading = spendLoading(selection_->historyRange());
        const Key key = keyOf(selection_->historyRange());
        for (const Harness& h : listedHarnesses()) {
            if (loading)
                break;
            loading = harnessWaiting(h, key);
        }
    }
    memo->loading = loading;
    return loading;
}

// A harness with a session to restart counts as used whatever it spent; one with no known spend
// counts as idle. There is no split while loading, when nothing is used, or for a single idle
// harness, which then stays among the sorted rows.
std::optional<HarnessSplit> Companion::harnessSplit() {
    auto memo = rowsEntry();
    if (memo->split)
        return *memo->split;
    std::optional<HarnessSplit> result;
    if (!harnessesLoading()) {
        const QSet<QString> restarts = restartIDs();
        HarnessSplit split;
        for (Harness& h : sortedHarnesses()) {
            auto spent = rowSpend(h.harness);
            bool used =
                restarts.contains(h.harness) || (spent && *spent >= HarnessSplit::idleSpend);
            (used ? split.used : split.idle).push_back(std::move(h));
        }
        if (!split.used.empty() && split.idle.size() >= 2)
            result = std::move(split);
    }
    memo->split = result;
    return result;
}

namespace {
// If an id occurs twice, its first position stands.
std::map<QString, std::size_t> indexOf(const std::vector<QString>& order) {
    std::map<QString, std::size_t> index;
    for (std::size_t i = 0; i < order.size(); ++i)
        index.try_emplace(order[i], i);
    return index;
}
} // namespace

HarnessRows Companion::harnessRows() {
    auto memo = rowsEntry();
    if (memo->rows)
        return *memo->rows;
    HarnessRows rows;
    if (!harnessesLoading()) {
        if (auto split = harnessSplit())
            rows = {split->used, split->idle};
        else
            rows = {sortedHarnesses(), std::nullopt};
    } else if (auto layout = loadingLayout()) {
        const auto index = indexOf(layout->order);
        std::vector<Harness> listed = listedHarnesses();
        // Pairs each harness's place in the layout with its listed index. With the layout a, b and
        // the list c, b, a, the keys are (max, 0), (1, 1) and (0, 2), which sort to a, b, c:
        // newcomers go last, in listed order.
        std::vector<std::pair<std::size_t, std::size_t>> keys;
        for (std::size_t i = 0; i < listed.size(); ++i) {
            auto it = index.find(listed[i].harness);
            keys.emplace_back(
                it == index.end() ? std::numeric_limits<std::size_t>::max() : it->second, i);
        }
        std::sort(keys.begin(), keys.end());
        QSet<QString> fold;
        for (const QString& id : layout->idle)
            fold.insert(id);
        // A session to restart brings its harness out of the fold, as in harnessSplit.
        for (const QString& id : restartIDs())
            fold.remove(id);
        std::vector<Harness> ordered, shown, folded;
        for (const auto& [position, i] : keys) {
            ordered.push_back(listed[i]);
            (fold.contains(listed[i].harness) ? folded : shown).push_back(listed[i]);
        }
        // The same limits as in harnessSplit. When they are not met, `ordered` is used rather than
        // the two lists joined, so the rows keep the layout's order.
        if (!shown.empty() && folded.size() >= 2)
            rows = {std::move(shown), std::move(folded)};
        else
            rows = {std::move(ordered), std::nullopt};
    } else {
        rows = {listedHarnesses(), std::nullopt};
    }
    memo->rows = rows;
    return rows;
}
