/*
 * Decides what the history chart shows for a range and builds it. The stored choice of grouping is
 * not used directly: chartGrouping replaces one the range cannot show, and chartMetric, chartData
 * and retryChart all start from that result, so they agree with each other. Selecting a grouping
 * or a metric keeps the pair compatible and starts the reads a new grouping needs. Finished charts
 * are memoized by range key and grouping.
 */
#include "companion/Companion.h"
#include "usage/GroupedHistory.h"

#include <algorithm>

// Which groupings the history chart offers for a range, the grouping and metric in effect, the
// group-by side card, hidden lines, and the chart model of a range with its memo.

bool Companion::showsGrouping(const UsageGrouping& grouping, const HistoryRange& range) {
    // Model is the fallback and is offered whatever the reads say. Harness is not offered as an
    // entry of its own; chartGrouping translates a stored one.
    switch (grouping.which()) {
    case UsageGrouping::Case::model:
        return true;
    case UsageGrouping::Case::harness:
        return false;
    case UsageGrouping::Case::product:
    case UsageGrouping::Case::provider: {
        if (spend_.aiSpendUnsupported)
            return false;
        const ChartSpend spend = chartSpend(range);
        // While this range's spend is still loading or has failed, offersPending decides, since
        // there is no read to judge yet.
        if (spend.kind != ChartSpend::Kind::use)
            return offersPending();
        if (spend.read->isAvailable())
            return true;
        // An unavailable read removes the entry only when its outcome counts as hidden; otherwise
        // the entry stays and the chart can show the failure.
        return !GroupingRead<bool>::outcome(spend.read->available, spend.read->reason, true)
                    .isHidden();
    }
    case UsageGrouping::Case::tag: {
        // Tag groupings come only from reads.
        if (!canRead())
            return false;
        const Key key = keyOf(range);
        // Three cases: a hidden key read removes the tag, a key list without this tag removes it,
        // and a key read that is absent or failed without being hidden decides nothing, so the
        // tag's own spend read is asked next.
        if (auto keys = spend_.tagKeys.find(key); keys != spend_.tagKeys.end()) {
            if (!keys->second.value()) {
                if (keys->second.isHidden())
                    return false;
            } else {
                const auto& list = *keys->second.value();
                if (std::find(list.begin(), list.end(), grouping.tagKey()) == list.end())
                    return false;
            }
        }
        if (auto read = spend_.tagSpend.find(TagRead{key, grouping.tagKey()});
            read != spend_.tagSpend.end())
            return !read->second.isHidden();
        // With no read to the contrary the tag is offered; choosing it is what starts its read.
        return true;
    }
    }
    return false;
}

std::vector<UsageGrouping> Companion::groupings(const HistoryRange& range) {
    std::vector<QString> keys = spend_.knownTagKeys;
    // The known tag keys stand in until this range has its own read. A list from that read
    // replaces them, a hidden read empties them, and any other failure leaves them in place.
    if (auto read = spend_.tagKeys.find(keyOf(range)); read != spend_.tagKeys.end()) {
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
    // Filtering by range comes first, so entries works only on groupings the range can show.
    return UsageGrouping::entries(offered, selection_->historyMetric());
}

// The grouping in effect, leaving the stored choice untouched: a tag that is not listed or a
// grouping the range cannot show gives model, and harness gives product where that is shown. Going
// back to a range that supports the choice therefore brings it back.
UsageGrouping Companion::chartGrouping(const HistoryRange& range) {
    const UsageGrouping chosen = selection_->historyGrouping();
    if (chosen.which() == UsageGrouping::Case::tag && !UsageGrouping::isListed(chosen.tagKey()))
        return UsageGrouping::model();
    if (chosen == UsageGrouping::harness())
        return showsGrouping(UsageGrouping::product(), range) ? UsageGrouping::product()
                                                              : UsageGrouping::model();
    if (!showsGrouping(chosen, range))
        return UsageGrouping::model();
    return chosen;
}

// A grouping without tokens forces cost for the chart alone; the selected metric is kept.
HistoryMetric Companion::chartMetric(const HistoryRange& range) {
    return chartGrouping(range).tokensAvailable() ? selection_->historyMetric()
                                                  : HistoryMetric::cost;
}

void Companion::selectGrouping(const UsageGrouping& grouping) {
    if (panel_->extensionMode() == QStringLiteral("groupby"))
        panel_->setExtensionMode(std::nullopt);
    // The side card has already been closed above, so picking the current entry still closes it,
    // but starts no read and counts nothing.
    if (grouping == selection_->historyGrouping())
        return;
    selection_->setHistoryGrouping(grouping);
    // The grouping wins over the metric here; in selectMetric the metric wins and the grouping
    // gives way to model.
    if (!grouping.tokensAvailable())
        selection_->setHistoryMetric(HistoryMetric::cost);
    services_.telemetry->count(QStringLiteral("grouping_selected"));
    loadGroupingReads(selection_->historyRange(), false);
}

void Companion::selectMetric(HistoryMetric metric) {
    if (metric == selection_->historyMetric())
        return;
    selection_->setHistoryMetric(metric);
    if (metric == HistoryMetric::tokens && !selection_->historyGrouping().tokensAvailable()) {
        selection_->setHistoryGrouping(UsageGrouping::model());
        loadGroupingReads(selection_->historyRange(), false);
    }
}

void Companion::openGroupBy() {
    panel_->setExtensionMode(panel_->extensionMode() == QStringLiteral("groupby")
                                 ? std::nullopt
                                 : std::optional(QStringLiteral("groupby")));
}

void Companion::toggleGroup(const QString& id) {
    selection_->toggleGroup(id);
}

// The second value of the result says that the read failed. No history together with false means
// the chart is still waiting.
ChartData Companion::chartData(const HistoryRange& range) {
    const Key key = keyOf(range);
    const UsageGrouping grouping = chartGrouping(range);
    const Usage* u = usage(range);
    const bool usageFailed = !u && usage_.rangeFailed.count(key);
    const bool singleDay = range.days(now(), calendar()) == 1;
    // The separators keep key and grouping apart: key 7 gives 7, a bar, the grouping's id and a
    // closing bar.
    const QString prefix =
        QString::number(key) + QLatin1Char('|') + grouping.id() + QLatin1Char('|');

    switch (grouping.which()) {
    case UsageGrouping::Case::model:
    case UsageGrouping::Case::harness: {
        if (!u)
            return {std::nullopt, usageFailed};
        std::optional<AISpend> spend = spendData(range);
        if (spend && !spend->isAvailable())
            spend.reset();
        // A history built without outside spend gets its own memo entry. Otherwise the first
        // chart, drawn before the spend arrived, would go on being returned after it.
        const QString memo = prefix + (spend ? QString() : QStringLiteral("corvane"));
        if (auto it = memos_.grouped.find(memo); it != memos_.grouped.end())
            return {it->second, false};
        UsageHistory built =
            GroupedHistory::models(*u, spend, range.spendDates(now(), calendar()), singleDay);
        memos_.grouped[memo] = built;
        return {built, false};
    }
    case UsageGrouping::Case::product:
    case UsageGrouping::Case::provider: {
        const ChartSpend spend = chartSpend(range);
        // The spend is judged before the usage: a failed or unavailable spend fails the chart even
        // while the usage is still loading.
        if (spend.kind == ChartSpend::Kind::loading)
            return {std::nullopt, usageFailed};
        if (spend.kind == ChartSpend::Kind::failed || !spend.read->isAvailable())
            return {std::nullopt, true};
        if (!u)
            return {std::nullopt, usageFailed};
        if (auto it = memos_.grouped.find(prefix); it != memos_.grouped.end())
            return {it->second, false};
        const bool product = grouping.which() == UsageGrouping::Case::product;
        std::optional<Usage> harnesses;
        // Only the product grouping takes the per-harness usage, and it is built without it when
        // there is none for this key.
        if (auto it = usage_.harnessGroupUsage.find(key);
            product && it != usage_.harnessGroupUsage.end())
            harnesses = it->second;
        UsageHistory built = GroupedHistory::outside(
            *spend.read, *u, harnesses,
            product ? GroupedHistory::OutsideKey::product : GroupedHistory::OutsideKey::provider,
            range.spendDates(now(), calendar()), singleDay);
        memos_.grouped[prefix] = built;
        return {built, false};
    }
    case UsageGrouping::Case::tag: {
        auto read = spend_.tagSpend.find(TagRead{key, grouping.tagKey()});
        // A read that has not landed is waiting, not failed; one that landed without a value is
        // the failure below.
        if (read == spend_.tagSpend.end())
            return {std::nullopt, false};
        if (!read->second.value())
            return {std::nullopt, true};
        if (auto it = memos_.grouped.find(prefix); it != memos_.grouped.end())
            return {it->second, false};
        const QSet<QString> days = range.dates(now(), calendar());
        std::vector<QString> dates(days.begin(), days.end());
        // A QSet has no fixed order, so the dates are sorted before they become the chart's days.
        std::sort(dates.begin(), dates.end());
        UsageHistory built = GroupedHistory::tags(*read->second.value(), grouping.tagKey(), dates,
                                                  range.spendDates(now(), calendar()), singleDay);
        memos_.grouped[prefix] = built;
        return {built, false};
    }
    }
    return {std::nullopt, false};
}

// Repeats the reads behind the grouping in effect, not the stored one, so the retry matches the
// chart on screen. For product and provider only the missing parts are read again.
void Companion::retryChart() {
    const HistoryRange range = selection_->historyRange();
    const UsageGrouping grouping = chartGrouping(range);
    switch (grouping.which()) {
    case UsageGrouping::Case::model:
    case UsageGrouping::Case::harness:
        loadRange(range, true);
        break;
    case UsageGrouping::Case::product:
    case UsageGrouping::Case::provider: {
        if (!usage(range))
            loadRange(range, true);
        if (!spend_.aiSpend || !spend_.aiSpend->isAvailable()) {
            // The time of the last read is cleared first, so the new read does not count as a
            // recent repeat. The range's own entry is erased below for the same reason.
            spend_.lastAISpend = QDateTime();
            loadAISpend();
        }
        // Asked only after the reload above has been started, so it judges the state that call
        // left behind.
        const ChartSpend spend = chartSpend(range);
        if (spend.kind != ChartSpend::Kind::use || !spend.read->isAvailable()) {
            spend_.lastRangeSpend.erase(keyOf(range));
            loadRangeSpend(range);
        }
        break;
    }
    case UsageGrouping::Case::tag:
        loadTagSpend(grouping.tagKey(), range, true);
        break;
    }
}
