/*
 * Lets tests call the model's private loads and put its state into a chosen shape without a CLI
 * run. It holds no state: the static functions forward to the spend, usage, rows, workload,
 * history or chart parts of the Companion they are given. Published state is replaced through
 * change() with the field named, while bookkeeping is written directly.
 */
#pragma once

#include "companion/Companion.h"
#include "companion/HistoryReads.h"
#include "companion/PanelRows.h"
#include "companion/SpendReads.h"
#include "companion/SubModels.h"
#include "companion/UsageCharts.h"
#include "companion/UsageReads.h"
#include "companion/WorkloadReads.h"

// Reaches the model's private reads and state for its tests.
struct CompanionTestAccess {
    using Key = UsageReads::Key;

    static void setHarnessTotalsUnsupported(Companion& c, bool unsupported) {
        c.usage().bookkeeping().harnessTotalsUnsupported = unsupported;
    }
    // Adds or overwrites the time for this key. It is a steady-clock time, so moving the wall
    // clock does not age it.
    static void setLastRangeLoad(Companion& c, Key key, SteadyTime at) {
        c.usage().bookkeeping().lastRangeLoad[key] = at;
    }
    // Leaves the age check in force, so a call soon after the last read starts nothing.
    // forceAISpend passes true to read regardless of age.
    static void loadAISpend(Companion& c) { c.spend().loadBase(); }
    static void forceAISpend(Companion& c) { c.spend().loadBase(true); }
    static void loadRangeSpend(Companion& c, const HistoryRange& r) { c.spend().loadRange(r); }
    static void restoreSpend(Companion& c) { c.spend().restore(); }
    static bool loadingBaseSpend(const Companion& c) { return c.spend().state().loadingBaseSpend; }
    static std::optional<Key> refiningSpend(const Companion& c) {
        return c.spend().state().refiningSpend;
    }
    static std::optional<HistoryRange> pendingRefine(const Companion& c) {
        return c.spend().state().pendingRefine;
    }
    // Passing nullopt clears the base spend. The lambda refers to the parameter, so change() has
    // to run it before this function returns.
    static void setAISpend(Companion& c, std::optional<AISpend> spend) {
        c.spend().change(SpendReads::Field::aiSpend,
                         [&](SpendState& s) { s.aiSpend = std::move(spend); });
    }
    static void rememberSources(Companion& c, std::set<QString> ids) {
        c.spend().rememberSources(std::move(ids));
    }
    // Returns whether the totals were taken: a failed read or a reply without harnesses gives
    // false. With cached set, a reply without harnesses does not mark totals as unsupported.
    static bool applyTotals(Companion& c, Key k, const ValueOrError<HarnessTotals>& o,
                            bool cached) {
        return c.usage().applyTotals(k, o, cached);
    }
    static bool applyHarnessUsage(Companion& c, const QString& h, Key k,
                                  const ValueOrError<Usage>& o, bool cached) {
        return c.usage().applyHarnessUsage(h, k, o, cached);
    }
    // Replaces today's whole map, keyed by harness id; a harness left out loses its usage.
    static void setHarnessUsage(Companion& c, std::map<QString, Usage> today) {
        c.usage().change(UsageReads::Field::harnessUsage,
                         [&](UsageState& s) { s.harnessUsage = std::move(today); });
    }
    static void setUsage(Companion& c, std::optional<Usage> usage) {
        c.usage().change(UsageReads::Field::usage,
                         [&](UsageState& s) { s.usage = std::move(usage); });
    }
    // Also replaces the whole map, so ranges not passed in are dropped.
    static void setRangeUsage(Companion& c, std::map<Key, Usage> ranges) {
        c.usage().change(UsageReads::Field::rangeUsage,
                         [&](UsageState& s) { s.rangeUsage = std::move(ranges); });
    }
    static void rememberHarnessLayout(Companion& c) { c.rows().rememberLayout(); }
    static void holdLayout(Companion& c, HarnessLayout layout) { c.rows().layouts().hold(layout); }
    static void loadHarnessDetails(Companion& c, const HistoryRange& r) {
        c.usage().loadHarnessDetails(r);
    }
    static void loadStrategies(Companion& c, const QString& h, bool quiet) {
        c.workloadReads().loadStrategies(h, quiet);
    }
    static void prefetchWorkloadDetails(Companion& c, const StrategySet& set) {
        c.workloadReads().prefetchWorkloadDetails(set);
    }
    static void loadPreviewRange(Companion& c, const HistoryRange& r) {
        c.models_->history->loadPreviewRange(r);
    }
    // The keys of the chart models kept for the groupings.
    static std::vector<QString> groupedMemoKeys(const Companion& c) {
        // The keys are copied, so the result stays valid when the memos change later. memos()
        // below hands out the live object instead.
        std::vector<QString> keys;
        for (const auto& [key, chart] : c.charts().memos_.grouped)
            keys.push_back(key);
        return keys;
    }
    static UsageMemos& memos(Companion& c) { return c.charts().memos_; }
};
