/*
 * Works out what the panel's list shows for the chosen range: the spend of each harness from the
 * usage state, the order and folding of the rows, outside spending placed among them, and the
 * remainder no harness accounts for. Results build on one another, from listed to sorted to split
 * to rows to layout, and are kept in a memo entry keyed by range, stale totals and held layout;
 * follow() tells the memo when its inputs change. While figures are missing, the rows follow the
 * layout remembered for that user and range, which rememberLayout() stores once the reads are in.
 */
#include "companion/PanelRows.h"

#include "cli/ClaudeDesktop.h"
#include "cli/Wire.h"
#include "companion/HarnessActions.h"
#include "companion/PreviewSource.h"
#include "companion/ReadScope.h"
#include "companion/SpendReads.h"
#include "companion/UsageCharts.h"
#include "companion/UsageReads.h"
#include "sessions/RestartController.h"
#include "usage/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace {
using Key = PanelRows::Key;
using Row = SpendRows::Row;

// Smallest amount that earns a row for an outside source that isn't harness-like, and for the
// unattributed remainder.
constexpr double listedSpend = 0.005;
// From this amount a harness-like source stands among the harness rows: 1.20 does, 0.90 joins the
// sources after them.
constexpr double inlineSpend = 1;
constexpr double restModelSpend = 0.0005;

void sortByAmount(std::vector<AISpend::Source>& sources) {
    std::stable_sort(sources.begin(), sources.end(),
                     [](const auto& a, const auto& b) { return a.amount > b.amount; });
}

std::map<QString, std::size_t> indexOf(const std::vector<QString>& order) {
    std::map<QString, std::size_t> index;
    // A repeated id keeps its first place: a, b, a gives a 0 and b 1.
    for (std::size_t i = 0; i < order.size(); ++i)
        index.try_emplace(order[i], i);
    return index;
}

const Usage* find(const std::map<QString, Usage>& map, const QString& id) {
    auto it = map.find(id);
    return it == map.end() ? nullptr : &it->second;
}

// One harness's own usage read for the range `k`: the day's for today, else the range's.
const Usage* inRange(const std::map<QString, Usage>& today,
                     const std::map<Key, std::map<QString, Usage>>& ranges, Key k,
                     const QString& id) {
    if (k == 1)
        return find(today, id);
    auto r = ranges.find(k);
    return r == ranges.end() ? nullptr : find(r->second, id);
}

} // namespace

PanelRows::PanelRows(const ReadScope& scope, const UsageReads& usage, const SpendReads& spend,
                     UsageCharts& charts, const HarnessActions& actions,
                     const RestartController& restarts, HarnessLayouts::Store store,
                     QObject* parent)
    : QObject(parent), scope_(scope), usage_(usage), spend_(spend), charts_(charts),
      actions_(actions), restarts_(restarts), layouts_(std::move(store)) {
    connect(&usage, &UsageReads::landed, this, &PanelRows::rememberLayout);
    connect(&spend, &SpendReads::landed, this, &PanelRows::rememberLayout);
}

void PanelRows::follow() {
    memo_.changed();
    emit changed(Field::rows);
}

std::shared_ptr<RowsMemo::Entry> PanelRows::rowsEntry() {
    return memo_.entry(scope_.keyOf(scope_.shown()), usage_.state().staleHarnessTotals,
                       layouts_.held());
}

QSet<QString> PanelRows::restartIDs() const {
    QSet<QString> ids;
    for (const AgentSession& session : restarts_.restartSessions())
        ids.insert(session.harness);
    return ids;
}

std::vector<Harness> PanelRows::sortedHarnesses() {
    auto memo = rowsEntry();
    if (memo->sorted)
        return *memo->sorted;
    // Each spend is worked out once and kept beside its harness. Unknown counts as -1 and so sorts
    // after a known zero: 3, unknown and 0 come out as 3, 0, unknown, with ties in listed order.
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

// A harness waits only while nothing can settle its figure: no spend, no totals for the range and
// no error, and a card that is missing or holds another range. With range 7 shown and only today's
// usage read, the card's key is 1, so it still waits. Totals without a row for it end the wait
// too.
bool PanelRows::harnessWaiting(const Harness& harness, Key key) {
    if (harnessSpend(harness.harness) || usage_.state().harnessTotals.count(key) ||
        harnessCardError(harness.harness))
        return false;
    auto card = harnessCardUsage(harness.harness);
    return !card || scope_.keyOf(card->second) != key;
}

bool PanelRows::harnessesLoading() {
    auto memo = rowsEntry();
    if (memo->loading)
        return *memo->loading;
    bool loading = false;
    if (scope_.connected()) {
        loading = spend_.loading(scope_.shown());
        const Key key = scope_.keyOf(scope_.shown());
        for (const Harness& h : listedHarnesses()) {
            if (loading)
                break;
            loading = harnessWaiting(h, key);
        }
    }
    memo->loading = loading;
    return loading;
}

std::optional<HarnessSplit> PanelRows::harnessSplit() {
    auto memo = rowsEntry();
    if (memo->split)
        return *memo->split;
    std::optional<HarnessSplit> result;
    if (!harnessesLoading()) {
        const QSet<QString> restarts = restartIDs();
        HarnessSplit split;
        for (Harness& h : sortedHarnesses()) {
            auto spent = rowSpend(h.harness);
            // An unknown spend counts as idle, but a harness with a session to restart stays in
            // view whatever it spent.
            bool used =
                restarts.contains(h.harness) || (spent && *spent >= HarnessSplit::idleSpend);
            (used ? split.used : split.idle).push_back(std::move(h));
        }
        // Folding needs at least one used row to leave in view and two idle ones to hide; three
        // used and one idle stay a single list.
        if (!split.used.empty() && split.idle.size() >= 2)
            result = std::move(split);
    }
    memo->split = result;
    return result;
}

HarnessRows PanelRows::harnessRows() {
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
        // A harness the layout doesn't know gets the largest position, and the listed index breaks
        // ties. With layout b, a and listed a, b, c the keys are (1,0), (0,1) and (max,2), which
        // gives b, a, c.
        const auto index = indexOf(layout->order);
        std::vector<Harness> listed = listedHarnesses();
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
        // A remembered idle harness that now has a session to restart must not be hidden.
        for (const QString& id : restartIDs())
            fold.remove(id);
        std::vector<Harness> ordered, shown, folded;
        for (const auto& [position, i] : keys) {
            ordered.push_back(listed[i]);
            (fold.contains(listed[i].harness) ? folded : shown).push_back(listed[i]);
        }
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

SpendRows PanelRows::spendRows() {
    auto memo = rowsEntry();
    if (memo->spendRows)
        return *memo->spendRows;

    const HarnessRows harnesses = harnessRows();
    QSet<QString> displayed;
    for (const Harness& h : actions_.displayed())
        displayed.insert(h.harness);

    std::vector<AISpend::Source> candidates;
    for (const AISpend::Source& source : charts_.outsideSources(scope_.shown())) {
        if (source.isDirect() && displayed.contains(source.id))
            continue; // already counted in that harness's row spend
        if (source.isHarnessLike() || source.amount >= listedSpend)
            candidates.push_back(source);
    }
    std::vector<AISpend::Source> inlined, others;
    for (const AISpend::Source& source : candidates)
        (source.isHarnessLike() && source.amount >= inlineSpend ? inlined : others)
            .push_back(source);
    sortByAmount(inlined);

    std::vector<Row> main;
    for (const Harness& h : harnesses.shown)
        main.emplace_back(h);
    const bool loading = harnessesLoading();
    std::map<QString, std::size_t> index;
    if (loading)
        if (auto layout = loadingLayout())
            for (std::size_t i = 0; i < layout->order.size(); ++i)
                index.try_emplace(layout->order[i], i);
    std::map<QString, double> harnessSpend;
    for (const Harness& h : harnesses.shown)
        harnessSpend[h.harness] = rowSpend(h.harness).value_or(-1);

    for (const AISpend::Source& source : inlined) {
        Row row(source);
        // Inserting goes before the first harness that should follow, and source rows already
        // placed are stepped over. As sources come in falling order, harnesses at 10 and 4 with
        // sources 6 and 5 give 10, 6, 5, 4.
        auto place = main.end();
        for (auto it = main.begin(); it != main.end(); ++it) {
            const Harness* h = it->harness();
            if (!h)
                continue;
            if (loading) {
                auto p = index.find(row.id());
                if (p == index.end())
                    break; // no place in the layout: the end of the list
                auto q = index.find(h->harness);
                // While loading, amounts aren't compared, only layout places; a harness with no
                // place sorts last, so a source with one goes before it.
                if (q == index.end() || p->second < q->second) {
                    place = it;
                    break;
                }
            } else if (harnessSpend[h->harness] < source.amount) {
                place = it;
                break;
            }
        }
        main.insert(place, row);
    }

    if (auto rest = corvaneRest())
        others.push_back(*rest);
    sortByAmount(others);
    std::vector<Row> folded;
    if (harnesses.folded)
        for (const Harness& h : *harnesses.folded)
            folded.emplace_back(h);
    for (const AISpend::Source& source : others)
        folded.emplace_back(source);

    SpendRows rows;
    // A single leftover row goes to the end of the main list rather than into a fold of its own.
    if (folded.size() >= 2) {
        rows = {std::move(main), std::move(folded)};
    } else {
        main.insert(main.end(), folded.begin(), folded.end());
        rows = {std::move(main), std::nullopt};
    }
    memo->spendRows = rows;
    return rows;
}

std::optional<AISpend::Source> PanelRows::corvaneRest() {
    auto memo = rowsEntry();
    if (memo->rest)
        return *memo->rest;
    std::optional<AISpend::Source> result;
    const Usage* u = usage_.of(scope_.shown());
    // During loading a harness not read yet would count as zero and its spend would show up in the
    // remainder.
    if (u && !harnessesLoading()) {
        double spent = 0, tokens = 0;
        // Goes through the displayed harnesses, not the listed ones, so a harness left out of the
        // list is still subtracted. Direct spend stays out, as harnessSpend() leaves it out: a
        // total of 12 with harnesses at 7 and 4.5 leaves 0.5.
        for (const Harness& h : actions_.displayed()) {
            spent += harnessSpend(h.harness).value_or(0);
            tokens += harnessTokens(h.harness).value_or(0);
        }
        const double rest = u->spend().value_or(0) - spent;
        if (rest >= listedSpend) {
            AISpend::Source source;
            source.id = AISpend::Source::corvaneRestID;
            source.name = QStringLiteral("Corvane · Other");
            source.amount = rest;
            source.models = restModels(*u, rest);
            source.tile = QStringLiteral("corvane");
            source.tokens = std::max(0.0, u->tokens().value_or(0) - tokens);
            result = std::move(source);
        }
    }
    memo->rest = result;
    return result;
}

std::vector<AISpend::Source::Part> PanelRows::restModels(const Usage& usage, double rest) {
    const bool billed = usage.summary.prefersBilled();
    std::map<QString, double> unattributed;
    if (usage.models)
        for (const Usage::ModelSpend& model : *usage.models)
            if (auto cost = valueOf(model.costUsd(billed)); model.id && cost)
                unattributed[*model.id] += *cost;
    const Key key = scope_.keyOf(scope_.shown());
    for (const Harness& h : actions_.displayed()) {
        const Usage* own = nullptr;
        if (key == 1) {
            if (auto it = usage_.state().harnessUsage.find(h.harness);
                it != usage_.state().harnessUsage.end())
                own = &it->second;
        } else if (auto range = usage_.state().rangeHarnessUsage.find(key);
                   range != usage_.state().rangeHarnessUsage.end()) {
            if (auto it = range->second.find(h.harness); it != range->second.end())
                own = &it->second;
        }
        // A harness without a breakdown of its models takes nothing off, so its costs stay in
        // unattributed; the scaling below keeps the parts within the rest all the same.
        if (!own || !own->models)
            continue;
        for (const Usage::ModelSpend& model : *own->models)
            if (auto cost = valueOf(model.costUsd(billed)); model.id && cost)
                unattributed[*model.id] -= *cost;
    }
    double sum = 0;
    std::vector<std::pair<QString, double>> kept;
    for (const auto& [id, value] : unattributed)
        if (value >= restModelSpend) {
            kept.emplace_back(id, value);
            sum += value;
        }
    // With no model over the threshold the row gets no parts, not even the unclassified one.
    if (sum <= 0)
        return {};
    // Scales down when the models add up to more than the rest. With rest 2 and models at 3 and 1,
    // the scale is 0.5 and the parts are 1.5 and 0.5; with rest 5 the scale is 1 and the missing 1
    // becomes the unclassified part.
    const double scale = sum > rest ? rest / sum : 1;
    std::vector<AISpend::Source::Part> parts;
    for (const auto& [id, value] : kept)
        parts.push_back({id, value * scale, {}});
    if (rest - sum * scale >= listedSpend)
        parts.push_back({QStringLiteral("unclassified"), rest - sum * scale, {}});
    return parts;
}

std::optional<double> PanelRows::spend(const Row& row) {
    if (const AISpend::Source* source = row.source())
        return source->amount;
    return rowSpend(row.harness()->harness);
}

// The order takes in every row, sources too, while idle names only the folded harnesses, which is
// what harnessRows() looks up when it uses the layout during a later load.
HarnessLayout PanelRows::spendLayout() {
    auto memo = rowsEntry();
    if (memo->layout)
        return *memo->layout;
    HarnessLayout layout;
    const SpendRows rows = spendRows();
    for (const Row& row : rows.shown)
        layout.order.push_back(row.id());
    if (rows.folded)
        for (const Row& row : *rows.folded)
            layout.order.push_back(row.id());
    if (auto folded = harnessRows().folded)
        for (const Harness& h : *folded)
            layout.idle.push_back(h.harness);
    memo->layout = layout;
    return layout;
}

QString PanelRows::layoutKey(Key days) const {
    return HarnessLayouts::key(scope_.user(), days);
}

std::optional<HarnessLayout> PanelRows::loadingLayout() {
    return layouts_.loading(layoutKey(scope_.keyOf(scope_.shown())));
}

// Runs whenever a read lands and stores nothing until the range is complete. The checks repeat
// those of harnessesLoading() on the live state, not through the memo, whose entry may predate the
// read that has just landed.
void PanelRows::rememberLayout() {
    const HistoryRange range = scope_.shown();
    const Key key = scope_.keyOf(range);
    if (scope_.connected()) {
        if (spend_.loading(range))
            return;
        for (const Harness& h : listedHarnesses()) {
            if (harnessSpend(h.harness))
                continue;
            if (usage_.state().harnessTotals.count(key))
                continue;
            if (harnessCardError(h.harness))
                continue;
            auto card = harnessCardUsage(h.harness);
            if (!card || scope_.keyOf(card->second) != key)
                return;
        }
    }
    // Released before spendLayout(), because the held layout is part of the memo's key; it happens
    // even when no harness is displayed and nothing is remembered.
    layouts_.release();
    if (actions_.displayed().empty())
        return;
    layouts_.remember(layoutKey(key), spendLayout());
}

// Claude desktop has no row of its own beside claude-code: it is taken out, and its connection or
// pending change keeps the claude-code row instead.
std::vector<Harness> PanelRows::listedHarnesses() const {
    std::vector<Harness> base = actions_.displayed();
    bool hasClaudeCode = std::any_of(base.begin(), base.end(), [](const Harness& h) {
        return h.harness == QStringLiteral("claude-code");
    });
    const Harness* desktop = nullptr;
    for (const Harness& h : base)
        if (h.harness == ClaudeDesktop::harness)
            desktop = &h;
    // Read now, because desktop points into base and the erase below invalidates it.
    bool desktopConnected = desktop && desktop->connected;
    if (hasClaudeCode)
        base.erase(
            std::remove_if(base.begin(), base.end(),
                           [](const Harness& h) { return h.harness == ClaudeDesktop::harness; }),
            base.end());
    // Before the first totals nothing tells used from unused, so the whole list stays.
    if (usage_.state().harnessTotals.empty())
        return base;
    std::vector<Harness> listed;
    for (const Harness& h : base) {
        bool keep = h.connected || actions_.pendingHarnessChanges().count(h.harness) ||
                    restartIDs().contains(h.harness);
        if (h.harness == QStringLiteral("claude-code") &&
            (desktopConnected || actions_.pendingHarnessChanges().count(ClaudeDesktop::harness)))
            keep = true;
        // Totals of any range count, not just the shown one, so switching ranges doesn't make a
        // row come or go.
        for (const auto& [key, rows] : usage_.state().harnessTotals)
            keep = keep || rows.count(h.harness);
        if (keep)
            listed.push_back(h);
    }
    return listed;
}

// Picks the figure in order: the range's totals while fresh, else the harness's own usage, and
// stale totals only when that usage gives no spend. With stale totals of 5 and an own spend of 3
// the result is 3, outside the preview. Totals that lack the harness give none, not zero.
std::optional<double> PanelRows::harnessSpend(const QString& harness) const {
    const Key k = scope_.keyOf(scope_.shown());
    const Usage* hu =
        inRange(usage_.state().harnessUsage, usage_.state().rangeHarnessUsage, k, harness);
    const Usage* rangeUsage = usage_.of(scope_.shown());
    // The overall usage decides the cost basis where it is read, so that rows can be added up and
    // taken from the total.
    bool preferBilled =
        rangeUsage ? rangeUsage->summary.prefersBilled() : (hu && hu->summary.prefersBilled());
    std::optional<double> s = hu ? hu->spend(preferBilled) : std::nullopt;
    if (auto totals = usage_.state().harnessTotals.find(k);
        totals != usage_.state().harnessTotals.end() &&
        (!usage_.state().staleHarnessTotals.count(k) || !s)) {
        auto row = totals->second.find(harness);
        if (row == totals->second.end())
            return std::nullopt;
        return valueOf(row->second.costUsd(preferBilled));
    }
    // The preview derives other ranges from today's figure through its scale.
    if (scope_.preview && k != 1)
        if (auto scale = scope_.preview->rangeScale(usage_.state().usage, rangeUsage)) {
            const Usage* day = find(usage_.state().harnessUsage, harness);
            auto own = day ? day->spend(rangeUsage->summary.prefersBilled()) : std::nullopt;
            return own ? std::optional(scale->of(*own)) : std::nullopt;
        }
    return s;
}

// Follows harnessSpend(), except that any own usage shuts out stale totals, even usage without a
// token count.
std::optional<double> PanelRows::harnessTokens(const QString& harness) const {
    const Key k = scope_.keyOf(scope_.shown());
    const Usage* hu =
        inRange(usage_.state().harnessUsage, usage_.state().rangeHarnessUsage, k, harness);
    if (auto totals = usage_.state().harnessTotals.find(k);
        totals != usage_.state().harnessTotals.end() &&
        (!usage_.state().staleHarnessTotals.count(k) || !hu)) {
        auto row = totals->second.find(harness);
        if (row == totals->second.end())
            return std::nullopt;
        return valueOf(row->second.totalTokens);
    }
    if (scope_.preview && k != 1)
        if (auto scale =
                scope_.preview->rangeScale(usage_.state().usage, usage_.of(scope_.shown()))) {
            const Usage* day = find(usage_.state().harnessUsage, harness);
            auto tokens = day ? day->tokens() : std::nullopt;
            return tokens ? std::optional(scale->of(*tokens)) : std::nullopt;
        }
    return hu ? hu->tokens() : std::nullopt;
}

// The range returned with the usage is the one it covers: when the shown range hasn't been read,
// today's usage comes back marked as today, and callers compare the keys to notice it.
std::optional<std::pair<Usage, HistoryRange>>
PanelRows::harnessCardUsage(const QString& harness) const {
    const Key k = scope_.keyOf(scope_.shown());
    if (k != 1)
        if (auto r = usage_.state().rangeHarnessUsage.find(k);
            r != usage_.state().rangeHarnessUsage.end())
            if (const Usage* u = find(r->second, harness))
                return std::pair{*u, scope_.shown()};
    if (const Usage* u = find(usage_.state().harnessUsage, harness))
        return std::pair{*u, HistoryRange::today()};
    return std::nullopt;
}

std::optional<QString> PanelRows::harnessCardError(const QString& harness) const {
    const QString key = UsageState::usageKey(harness, scope_.keyOf(scope_.shown()));
    if (usage_.state().loadingUsage.count(key))
        return std::nullopt;
    auto it = usage_.state().usageErrors.find(key);
    return it == usage_.state().usageErrors.end() ? std::nullopt
                                                  : std::optional<QString>(it->second);
}

std::optional<AISpend::Source> PanelRows::directSpend(const QString& harness) {
    for (const AISpend::Source& source : charts_.outsideSources(scope_.shown()))
        if (source.isDirect() && source.id == harness)
            return source;
    return std::nullopt;
}

// Direct spend alone gives no figure: an unknown harness spend stays unknown. Otherwise the two
// add up, 4 and 1.5 giving 5.5.
std::optional<double> PanelRows::rowSpend(const QString& harness) {
    auto spent = harnessSpend(harness);
    if (!spent)
        return std::nullopt;
    auto direct = directSpend(harness);
    return *spent + (direct ? direct->amount : 0);
}

std::optional<QString> PanelRows::rowTokens(const QString& harness) {
    auto tokens = harnessTokens(harness);
    if (!tokens || !std::isfinite(*tokens))
        return std::nullopt;
    auto direct = directSpend(harness);
    return Wire::compactCount(*tokens + (direct ? direct->tokens : 0)) + QStringLiteral(" tokens");
}

// True whenever there is no error to show, even with usage at hand, so it separates loading from
// failed only for a card without usage.
bool PanelRows::harnessCardLoading(const QString& harness) const {
    return !harnessCardError(harness);
}

std::optional<Harness> PanelRows::claudeDesktopHarness() const {
    for (const Harness& h : actions_.displayed())
        if (h.harness == ClaudeDesktop::harness)
            return h;
    return std::nullopt;
}

// Names the key whose cost comes closest to the source's amount, if it is within a fifth of it.
// For 10, keys at 8.5 and 11 differ by 1.5 and 1, so the second wins, as 1 is at most 2; a lone
// key at 7 is off by 3 and gives no hint.
std::optional<QString> PanelRows::restKeyHint(const AISpend::Source& source) const {
    if (source.amount < 0.005)
        return std::nullopt;
    auto totals = usage_.state().keyTotals.find(scope_.keyOf(scope_.shown()));
    if (totals == usage_.state().keyTotals.end())
        return std::nullopt;
    std::optional<QString> best;
    double bestDifference = 0;
    for (const Usage::GroupSpend& group : totals->second) {
        auto name = group.label ? group.label : group.id;
        auto cost = valueOf(group.costUsd());
        if (!name || !cost || *cost <= 0)
            continue;
        const double difference = std::abs(*cost - source.amount);
        if (!best || difference < bestDifference) {
            best = name;
            bestDifference = difference;
        }
    }
    if (best && bestDifference <= 0.2 * source.amount)
        return best;
    return std::nullopt;
}
