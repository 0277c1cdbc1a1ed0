/*
 * Settles which range is shown first and starts the reads that go with a refresh. The entry points
 * for side data end in loadSpendSideData, which calls loadGroupingReads for today and for the
 * shown range, so the grouping chosen in selection_ decides what is fetched. Results land in the
 * usage and spend parts, not in return values.
 */
#include "companion/Companion.h"
#include "companion/SpendReads.h"
#include "companion/UsageReads.h"
#include "companion/WorkloadReads.h"
#include "usage/RefreshSchedule.h"
#include "usage/UsageHistory.h"

// The first range to show, and the reads that accompany a refresh and a chart's grouping.

void Companion::decideDefaultRange(const std::optional<Usage>& month,
                                   const std::optional<Usage>& week) {
    auto decided = [this] {
        usage_->change(UsageReads::Field::defaultRangeDecided,
                       [](UsageState& state) { state.defaultRangeDecided = true; });
    };
    if (!month) {
        decided();
        return;
    }
    // Set once a month is there to judge by, even if the week is missing; without a month the flag
    // stays as it was.
    usage_->bookkeeping().checkedDefaultRange = true;
    if (!week) {
        decided();
        return;
    }
    // A range the user picked is never replaced. Otherwise the week is shown when the month's
    // history calls for it, and its spend and grouping reads are started along with it.
    if (!selection_->pickedRange() &&
        HistoryRange::initial(UsageHistory::historyDays(*month)) == HistoryRange::week()) {
        selection_->setHistoryRange(HistoryRange::week());
        spend_->loadRange(HistoryRange::week());
        loadGroupingReads(HistoryRange::week(), false);
    }
    decided();
}

void Companion::loadSideData() {
    // The day is rolled over before the reads, which take their dates from it.
    rollOverDay();
    spend_->loadBase();
    std::vector<HistoryRange> ranges{HistoryRange::today()};
    // Key 1 is today's, already in the list, so it is not loaded twice.
    if (scope_.shownKey() != 1)
        ranges.push_back(selection_->historyRange());
    for (const HistoryRange& r : ranges)
        usage_->loadHarnessReads(r);
    loadSpendSideData();
    workloadReads_->loadDue(displayHarnesses());
    prefetchModelCatalogs();
}

void Companion::loadReadsBesideSnapshot(bool force) {
    if (!scope_.canRead())
        return;
    spend_->loadBase();
    // A range that has ended gets its usage from a read of its own here; for one that ends today
    // these two reads are left out.
    if (!selection_->historyRange().endsToday(scope_.now(), scope_.days())) {
        usage_->loadRange(selection_->historyRange(), force);
        usage_->loadHarnessReads(selection_->historyRange());
    }
    loadSpendSideData();
}

void Companion::loadGroupingReads(const HistoryRange& range, bool prefetch) {
    if (!scope_.canRead())
        return;
    spend_->loadTagKeys(range);
    const UsageGrouping grouping = selection_->historyGrouping();
    if (grouping.which() == UsageGrouping::Case::tag)
        spend_->loadTagSpend(grouping.tagKey(), range, false);
    if (grouping == UsageGrouping::harness() || grouping == UsageGrouping::product()) {
        const std::int64_t key = scope_.keyOf(range);
        if (usage_->state().harnessGroupUsage.count(key) ||
            usage_->state().harnessTotalsUnsupported)
            return;
        // Without prefetch, totals are fetched for the shown range alone. With another range on
        // screen, the call for today still loads its tag keys and tag spend but stops here.
        if (!prefetch && key != scope_.shownKey())
            return;
        usage_->loadHarnessTotals(range);
    }
}

void Companion::loadSpendSideData() {
    loadGroupingReads(HistoryRange::today(), false);
    if (scope_.shownKey() != 1)
        loadGroupingReads(selection_->historyRange(), false);
    // No source is named, so this refreshes the models of the products opened so far.
    spend_->loadModelSpend(selection_->historyRange(), std::nullopt);
}
