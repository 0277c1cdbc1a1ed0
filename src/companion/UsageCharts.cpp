/*
 * Builds what the usage panel shows for a history range: spend and token totals, chart histories,
 * the groupings on offer, and the budget's pace, limit and staleness. The input is what UsageReads
 * and SpendReads already hold, with the clock, calendar and selection taken from ReadScope. A
 * chart builder turns the range into a key, looks in memos_, and on a miss builds the value and
 * stores it under that key. A change announced by either read model drops the memo entries tied to
 * the changed field, so the next call rebuilds them. For the main chart, chartGrouping() settles
 * which grouping can be shown, and chartMetric() and chartData() both follow its answer.
 */
#include "companion/UsageCharts.h"

#include "companion/HistorySelection.h"
#include "companion/ReadScope.h"
#include "companion/SpendReads.h"
#include "companion/UsageReads.h"
#include "usage/GroupedHistory.h"
#include "usage/ProductSpendChart.h"
#include "usage/SpendLimits.h"

#include <algorithm>

using TagRead = SpendState::TagRead;

UsageCharts::UsageCharts(const ReadScope& scope, const UsageReads& usage, const SpendReads& spend,
                         QObject* parent)
    : QObject(parent), scope_(scope), usage_(usage), spend_(spend) {
    // Connected before any view: a memo entry never outlives the values it was computed from.
    connect(&usage, &UsageReads::changed, this,
            [this](UsageReads::Field field) { memos_.forget(field); });
    connect(&spend, &SpendReads::changed, this,
            [this](SpendReads::Field field) { memos_.forget(field); });
}

// The reference points into memos_.outside, so it is good only until that entry is forgotten; copy
// the list to keep it longer.
const std::vector<AISpend::Source>& UsageCharts::outsideSources(const HistoryRange& range) {
    const Key key = scope_.keyOf(range);
    if (auto it = memos_.outside.find(key); it != memos_.outside.end())
        return it->second;
    // Called for its side effect: it stores the entry that the next line returns by reference, and
    // its own returned copy is dropped.
    outsideCorvane(range);
    return memos_.outside[key];
}

// Corvane's own spend is required. With 12.5 of its own and outside sources of 3 and 4.5 the total
// is 20; with none of its own the answer is nullopt, not 7.5, so a partial sum never passes for
// the total.
std::optional<double> UsageCharts::totalSpend(const HistoryRange& range) {
    const Usage* u = usage_.of(range);
    auto spent = u ? u->spend() : std::nullopt;
    if (!spent)
        return std::nullopt;
    double total = *spent;
    for (const AISpend::Source& source : outsideSources(range))
        total += source.amount;
    return total;
}

// Follows the same rule as totalSpend(): outside tokens are added only to a known count of
// Corvane's own.
std::optional<double> UsageCharts::totalTokens(const HistoryRange& range) {
    const Usage* u = usage_.of(range);
    auto tokens = u ? u->tokens() : std::nullopt;
    if (!tokens)
        return std::nullopt;
    double total = *tokens;
    for (const AISpend::Source& source : outsideSources(range))
        total += source.tokens;
    return total;
}

// A range without usage gives nullopt and leaves no memo entry, so the next call looks at the
// usage again.
std::optional<UsageHistory> UsageCharts::history(const HistoryRange& range) {
    const Key key = scope_.keyOf(range);
    if (auto it = memos_.histories.find(key); it != memos_.histories.end())
        return it->second;
    const Usage* u = usage_.of(range);
    if (!u)
        return std::nullopt;
    UsageHistory built(*u, range.days(scope_.now(), scope_.days()) == 1);
    memos_.histories[key] = built;
    return built;
}

// A range without spend data is memoized as an empty list, so callers can't tell "no outside
// sources" from "no spend read" by this result. The empty entry lasts until the memo is forgotten.
std::vector<AISpend::Source> UsageCharts::outsideCorvane(const HistoryRange& range) {
    const Key key = scope_.keyOf(range);
    if (auto it = memos_.outside.find(key); it != memos_.outside.end())
        return it->second;
    std::vector<AISpend::Source> sources;
    if (auto read = spend_.spendData(range))
        sources = read->outsideCorvane(range.spendDates(scope_.now(), scope_.days()));
    memos_.outside[key] = sources;
    return sources;
}

// Loading doesn't count as failure. The read is dereferenced only under Kind::use, which the order
// of the && guarantees.
bool UsageCharts::productChartFailed(const HistoryRange& range) {
    ChartSpend spend = spend_.chartSpend(range);
    if (spend.kind == ChartSpend::Kind::failed)
        return true;
    return spend.kind == ChartSpend::Kind::use && !spend.read->isAvailable();
}

// True while at least one of the source's top models has no read and none has failed. With A read,
// B missing and C failed the answer is false, since productHistory() then draws without the model
// split and waiting for B would change nothing; with C read instead, it is true.
bool UsageCharts::productModelsPending(const QString& sourceID, const HistoryRange& range) {
    if (!scope_.canRead() || spend_.state().modelSpendUnsupported)
        return false;
    // Points into the local list below, so that list must live as long as this pointer is used. It
    // stays null when no source has the id.
    const AISpend::Source* source = nullptr;
    std::vector<AISpend::Source> sources = outsideCorvane(range);
    for (const AISpend::Source& s : sources)
        if (s.id == sourceID)
            source = &s;
    std::vector<QString> models = ProductSpendChart::topModels(source);
    if (models.empty())
        return false;
    const Key key = scope_.keyOf(range);
    auto reads = spend_.state().modelSpend.find(key);
    bool missing = false;
    for (const QString& model : models) {
        if (reads == spend_.state().modelSpend.end() || !reads->second.count(model)) {
            missing = true;
            // The loop goes on after a gap because a failed read further along overrules it.
            continue;
        }
        if (reads->second.at(model).failed())
            return false;
    }
    return missing;
}

// Gives nullopt without an available spend read. Otherwise there is always a chart; what varies is
// whether it gets a per-model split, which needs a successful read for every top model.
std::optional<UsageHistory> UsageCharts::productHistory(const QString& sourceID,
                                                        const QString& name,
                                                        const HistoryRange& range) {
    const Key key = scope_.keyOf(range);
    const QString cacheKey = QString::number(key) + QLatin1Char('|') + sourceID;
    if (auto it = memos_.productCharts.find(cacheKey); it != memos_.productCharts.end())
        return it->second;
    ChartSpend spend = spend_.chartSpend(range);
    if (spend.kind != ChartSpend::Kind::use || !spend.read->isAvailable())
        return std::nullopt;
    std::vector<AISpend::Source> sources = outsideCorvane(range);
    const AISpend::Source* source = nullptr;
    for (const AISpend::Source& s : sources)
        if (s.id == sourceID)
            source = &s;

    std::optional<std::vector<ProductSpendChart::ModelRead>> models;
    bool pending = false;
    // An unset models means no split is available, while a set but empty list means there were no
    // top models to read.
    if (!spend_.state().modelSpendUnsupported) {
        models.emplace();
        auto reads = spend_.state().modelSpend.find(key);
        for (const QString& model : ProductSpendChart::topModels(source)) {
            const ModelSpendRead* read = nullptr;
            if (reads != spend_.state().modelSpend.end())
                if (auto m = reads->second.find(model); m != reads->second.end())
                    read = &m->second;
            if (!read) {
                // A gap is temporary only if reads can be made. Where they can't, the chart
                // without a split is final and may be memoized.
                pending = scope_.canRead();
                models.reset();
                break;
            }
            if (read->failed()) {
                // One failed model discards those already gathered, so the chart never gets a
                // split with some models left out.
                models.reset();
                break;
            }
            models->emplace_back(model, *read->spend);
        }
    }

    const QSet<QString> days = range.dates(scope_.now(), scope_.days());
    std::vector<QString> dates(days.begin(), days.end());
    // QSet iterates in no fixed order, so the dates are sorted before they are handed on.
    std::sort(dates.begin(), dates.end());
    UsageHistory chart = ProductSpendChart::history(sourceID, name, *spend.read, models, dates,
                                                    range.spendDates(scope_.now(), scope_.days()),
                                                    range.days(scope_.now(), scope_.days()) == 1);
    // A chart still waiting for a model read is returned but not stored, so the next call can pick
    // up the split.
    if (!pending)
        memos_.productCharts[cacheKey] = chart;
    return chart;
}

// When pending charts are offered, the || stops before productHistory(), so nothing is built.
// Otherwise the check builds the chart and usually leaves it memoized for the view that draws it.
bool UsageCharts::productChartAvailable(const AISpend::Source& source, const HistoryRange& range) {
    return scope_.offersPending() || productHistory(source.id, source.name, range).has_value();
}

// The cost basis comes from the whole range's usage, not from the harness's own, so charts of
// different harnesses in one range count cost the same way.
std::optional<UsageHistory> UsageCharts::harnessHistory(const QString& harness,
                                                        const HistoryRange& range) {
    const Key key = scope_.keyOf(range);
    const Usage* rangeUsage = usage_.of(range);
    std::optional<bool> preferBilled;
    if (rangeUsage)
        preferBilled = rangeUsage->summary.prefersBilled();
    // The last part records the basis: key 30 and harness "h" give "30|h|1" when billed cost is
    // preferred, "30|h|0" when not, and "30|h|n" while the range has no usage. A chart built
    // before the usage came is thus not reused after it.
    const QString cacheKey =
        QString::number(key) + QLatin1Char('|') + harness + QLatin1Char('|') +
        (preferBilled ? (*preferBilled ? QStringLiteral("1") : QStringLiteral("0"))
                      : QStringLiteral("n"));
    if (auto it = memos_.harnessCharts.find(cacheKey); it != memos_.harnessCharts.end())
        return it->second;
    const Usage* own = nullptr;
    // Usage for key 1 is held directly by harness; other ranges are looked up by key first, then
    // by harness.
    if (key == 1) {
        if (auto it = usage_.state().harnessUsage.find(harness);
            it != usage_.state().harnessUsage.end())
            own = &it->second;
    } else if (auto r = usage_.state().rangeHarnessUsage.find(key);
               r != usage_.state().rangeHarnessUsage.end()) {
        if (auto it = r->second.find(harness); it != r->second.end())
            own = &it->second;
    }
    if (!own)
        return std::nullopt;
    UsageHistory history(*own, range.days(scope_.now(), scope_.days()) == 1,
                         preferBilled ? UsageHistory::CostBasis::spend(*preferBilled)
                                      : UsageHistory::CostBasis::spend());
    memos_.harnessCharts[cacheKey] = history;
    return history;
}

bool UsageCharts::harnessChartAvailable(const QString& harness, const HistoryRange& range) {
    return scope_.offersPending() || harnessHistory(harness, range).has_value();
}

// Decides whether a grouping may be offered for the range. The harness grouping never is;
// chartGrouping() turns a selection of it into product or model.
bool UsageCharts::showsGrouping(const UsageGrouping& grouping, const HistoryRange& range) {
    switch (grouping.which()) {
    case UsageGrouping::Case::model:
        return true;
    case UsageGrouping::Case::harness:
        return false;
    case UsageGrouping::Case::product:
    case UsageGrouping::Case::provider: {
        if (spend_.state().aiSpendUnsupported)
            return false;
        const ChartSpend spend = spend_.chartSpend(range);
        if (spend.kind != ChartSpend::Kind::use)
            return scope_.offersPending();
        if (spend.read->isAvailable())
            return true;
        // A read that came back unavailable hides the grouping only if its reason counts as
        // hidden; for other reasons the entry stays on offer.
        return !GroupingRead<bool>::outcome(spend.read->available, spend.read->reason, true)
                    .isHidden();
    }
    case UsageGrouping::Case::tag: {
        // Tag groupings come only from reads.
        if (!scope_.canRead())
            return false;
        const Key key = scope_.keyOf(range);
        // Without a key list for this range nothing speaks against the tag. A list must contain
        // it, a hidden outcome withdraws it, and any other outcome without a value falls through
        // to the tag's own read below.
        if (auto keys = spend_.state().tagKeys.find(key); keys != spend_.state().tagKeys.end()) {
            if (!keys->second.value()) {
                if (keys->second.isHidden())
                    return false;
            } else {
                const auto& list = *keys->second.value();
                if (std::find(list.begin(), list.end(), grouping.tagKey()) == list.end())
                    return false;
            }
        }
        if (auto read = spend_.state().tagSpend.find(TagRead{key, grouping.tagKey()});
            read != spend_.state().tagSpend.end())
            return !read->second.isHidden();
        // No read for this tag yet: it stays on offer until one says it is hidden.
        return true;
    }
    }
    return false;
}

std::vector<UsageGrouping> UsageCharts::groupings(const HistoryRange& range) {
    // Known keys stand in until this range has its own list. With a and b known, a read of b and c
    // offers b and c, a hidden outcome offers no tags, and any other failure keeps a and b.
    std::vector<QString> keys = spend_.state().knownTagKeys;
    if (auto read = spend_.state().tagKeys.find(scope_.keyOf(range));
        read != spend_.state().tagKeys.end()) {
        if (read->second.value())
            keys = *read->second.value();
        else if (read->second.isHidden())
            keys.clear();
    }
    std::vector<UsageGrouping> candidates = UsageGrouping::fixed();
    for (const QString& key : keys)
        if (UsageGrouping::isListed(key))
            candidates.push_back(UsageGrouping::tag(key));
    std::vector<UsageGrouping> offered;
    for (const UsageGrouping& grouping : candidates)
        if (showsGrouping(grouping, range))
            offered.push_back(grouping);
    return UsageGrouping::entries(offered, scope_.selection->historyMetric());
}

// Resolves the selection for this range without changing it, so a choice that falls back to model
// here can still apply to another range. It never returns the harness grouping.
UsageGrouping UsageCharts::chartGrouping(const HistoryRange& range) {
    const UsageGrouping chosen = scope_.selection->historyGrouping();
    if (chosen.which() == UsageGrouping::Case::tag && !UsageGrouping::isListed(chosen.tagKey()))
        return UsageGrouping::model();
    if (chosen == UsageGrouping::harness())
        return showsGrouping(UsageGrouping::product(), range) ? UsageGrouping::product()
                                                              : UsageGrouping::model();
    if (!showsGrouping(chosen, range))
        return UsageGrouping::model();
    return chosen;
}

// A grouping without token figures is charted by cost, whatever metric is selected.
HistoryMetric UsageCharts::chartMetric(const HistoryRange& range) {
    return chartGrouping(range).tokensAvailable() ? scope_.selection->historyMetric()
                                                  : HistoryMetric::cost;
}

// The pair has three states: a history with false is ready, no history with false is still
// waiting, and no history with true has failed.
ChartData UsageCharts::chartData(const HistoryRange& range) {
    const Key key = scope_.keyOf(range);
    const UsageGrouping grouping = chartGrouping(range);
    const Usage* u = usage_.of(range);
    // Usage already held wins over a failed read, so failure is reported only when there is
    // nothing to draw.
    const bool usageFailed = !u && usage_.state().rangeFailed.count(key);
    const bool singleDay = range.days(scope_.now(), scope_.days()) == 1;
    const QString prefix =
        QString::number(key) + QLatin1Char('|') + grouping.id() + QLatin1Char('|');

    switch (grouping.which()) {
    case UsageGrouping::Case::model:
    case UsageGrouping::Case::harness: {
        if (!u)
            return {std::nullopt, usageFailed};
        std::optional<AISpend> spend = spend_.spendData(range);
        // Unavailable spend is treated like none, and the chart is built from Corvane's usage
        // alone.
        if (spend && !spend->isAvailable())
            spend.reset();
        // Charts with and without spend get separate entries, so one built before the spend
        // arrived is not served afterwards.
        const QString memo = prefix + (spend ? QString() : QStringLiteral("corvane"));
        if (auto it = memos_.grouped.find(memo); it != memos_.grouped.end())
            return {it->second, false};
        UsageHistory built = GroupedHistory::models(
            *u, spend, range.spendDates(scope_.now(), scope_.days()), singleDay);
        memos_.grouped[memo] = built;
        return {built, false};
    }
    case UsageGrouping::Case::product:
    case UsageGrouping::Case::provider: {
        const ChartSpend spend = spend_.chartSpend(range);
        if (spend.kind == ChartSpend::Kind::loading)
            return {std::nullopt, usageFailed};
        // Spend is judged before usage because this chart can't be drawn without it, even when the
        // usage is there.
        if (spend.kind == ChartSpend::Kind::failed || !spend.read->isAvailable())
            return {std::nullopt, true};
        if (!u)
            return {std::nullopt, usageFailed};
        if (auto it = memos_.grouped.find(prefix); it != memos_.grouped.end())
            return {it->second, false};
        const bool product = grouping.which() == UsageGrouping::Case::product;
        std::optional<Usage> harnesses;
        // Only the product grouping takes the per-harness usage; for provider, harnesses stays
        // unset.
        if (auto it = usage_.state().harnessGroupUsage.find(key);
            product && it != usage_.state().harnessGroupUsage.end())
            harnesses = it->second;
        UsageHistory built = GroupedHistory::outside(
            *spend.read, *u, harnesses,
            product ? GroupedHistory::OutsideKey::product : GroupedHistory::OutsideKey::provider,
            range.spendDates(scope_.now(), scope_.days()), singleDay);
        memos_.grouped[prefix] = built;
        return {built, false};
    }
    case UsageGrouping::Case::tag: {
        auto read = spend_.state().tagSpend.find(TagRead{key, grouping.tagKey()});
        if (read == spend_.state().tagSpend.end())
            return {std::nullopt, false};
        // A read that exists but holds no value is a failure, unlike the absent read above, which
        // is still awaited.
        if (!read->second.value())
            return {std::nullopt, true};
        if (auto it = memos_.grouped.find(prefix); it != memos_.grouped.end())
            return {it->second, false};
        const QSet<QString> days = range.dates(scope_.now(), scope_.days());
        std::vector<QString> dates(days.begin(), days.end());
        std::sort(dates.begin(), dates.end());
        UsageHistory built =
            GroupedHistory::tags(*read->second.value(), grouping.tagKey(), dates,
                                 range.spendDates(scope_.now(), scope_.days()), singleDay);
        memos_.grouped[prefix] = built;
        return {built, false};
    }
    }
    return {std::nullopt, false};
}

// Worked out afresh on every call, as are the two limit methods below, so no memo entry has to be
// dropped for them.
double UsageCharts::pendingCorvaneSync(const HistoryRange& range) const {
    const Usage* u = usage_.of(range);
    return SpendLimits::pendingCorvaneSync(range, u ? std::optional<Usage>(*u) : std::nullopt,
                                           spend_.state().aiSpend, scope_.now(), scope_.days());
}

double UsageCharts::effectiveLimitPendingSync() const {
    return SpendLimits::effectiveLimitPendingSync(usage_.state().usage, usage_.state().rangeUsage,
                                                  spend_.state().aiSpend, scope_.now(),
                                                  scope_.days());
}

std::optional<AISpend::Progress> UsageCharts::effectiveLimit() const {
    return SpendLimits::effectiveLimit(usage_.state().usage, usage_.state().rangeUsage,
                                       spend_.state().aiSpend, scope_.now(), scope_.days());
}

// The start of today is part of the key, so a pace from yesterday is not reused after midnight
// even if no read has changed. The day is written in UTC: in a zone one hour ahead, local midnight
// appears as 23:00 of the day before.
QString UsageCharts::paceKey(const HistoryRange& range) const {
    return QString::number(scope_.keyOf(range)) + QLatin1Char(' ') +
           scope_.days().startOfDay(scope_.now()).toUTC().toString(Qt::ISODate);
}

std::optional<BudgetPace> UsageCharts::budgetPace(const HistoryRange& range) {
    if (!spend_.state().aiSpend)
        return std::nullopt;
    auto limit = spend_.state().aiSpend->limit();
    // Leaving before the memo while the range loads keeps a pace from being made without the
    // range's own spend.
    if (!limit || spend_.loading(range))
        return std::nullopt;
    const QString key = paceKey(range);
    if (auto it = memos_.paces.find(key); it != memos_.paces.end())
        return it->second;
    // The base spend comes first, followed by the range's own read if there is one.
    std::vector<AISpend> reads{*spend_.state().aiSpend};
    if (auto own = spend_.state().rangeSpend.find(scope_.keyOf(range));
        own != spend_.state().rangeSpend.end())
        reads.push_back(own->second);
    auto pace = BudgetPace::make(*limit, reads, true, scope_.now(), scope_.days());
    memos_.paces[key] = pace;
    return pace;
}

std::vector<std::optional<double>>
UsageCharts::budgetAllowances(const HistoryRange& range, const std::vector<QString>& dates) {
    auto pace = budgetPace(range);
    if (!pace)
        return {};
    // Only the first date and the count identify the list, so dates must be an unbroken run of
    // days: two lists that agree in both share an entry.
    const QString key = paceKey(range) + QLatin1Char(' ') +
                        (dates.empty() ? QString() : dates.front()) + QLatin1Char(' ') +
                        QString::number(dates.size());
    if (auto it = memos_.allowances.find(key); it != memos_.allowances.end())
        return it->second;
    auto values = pace->allowances(dates);
    memos_.allowances[key] = values;
    return values;
}

// Checks go from strongest to weakest: stale usage settles it, then the base spend if it covers
// the range, then the range's own spend. Where nothing can be read, nothing is called stale.
bool UsageCharts::headerStale(const HistoryRange& range) const {
    if (!scope_.canRead())
        return false;
    const Key key = scope_.keyOf(range);
    if (usage_.state().stale(key))
        return true;
    if (spend_.state().aiSpend &&
        spend_.state().aiSpend->covers(range.spendDates(scope_.now(), scope_.days())))
        return spend_.state().cachedSpend.count(SpendState::baseKey()) &&
               !spend_.restoredRecently(spend_.state().aiSpend);
    auto own = spend_.state().rangeSpend.find(key);
    // The range's own spend came from the cache, so it is stale unless it was restored recently.
    if (spend_.state().cachedSpend.count(QString::number(key)))
        return !spend_.restoredRecently(own == spend_.state().rangeSpend.end()
                                            ? std::nullopt
                                            : std::optional<AISpend>(own->second));
    // An own read without a cache mark is fresh, whatever the state of the base spend.
    if (own != spend_.state().rangeSpend.end())
        return false;
    return spend_.state().cachedSpend.count(SpendState::baseKey()) > 0;
}

// Gives an empty list when the shown range has no usage yet.
std::vector<UsageHistory::Group> UsageCharts::chartGroups() {
    auto built = history(scope_.shown());
    return built ? built->groups : std::vector<UsageHistory::Group>{};
}
