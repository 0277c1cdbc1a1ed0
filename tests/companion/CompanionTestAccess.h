#pragma once

#include "companion/Companion.h"

// Reaches the model's private reads and state for its tests.
struct CompanionTestAccess {
    static void setHarnessTotalsUnsupported(Companion& c, bool unsupported) {
        c.usage_.harnessTotalsUnsupported = unsupported;
    }
    static void setLastRangeLoad(Companion& c, Companion::Key key, const QDateTime& at) {
        c.usage_.lastRangeLoad[key] = at;
    }
    static void loadAISpend(Companion& c) { c.loadAISpend(); }
    static void forceAISpend(Companion& c) {
        c.spend_.lastAISpend = QDateTime();
        c.loadAISpend();
    }
    static void loadRangeSpend(Companion& c, const HistoryRange& r) { c.loadRangeSpend(r); }
    static void restoreSpend(Companion& c) { c.restoreSpend(); }
    static bool loadingBaseSpend(const Companion& c) { return c.spend_.loadingBaseSpend; }
    static std::optional<Companion::Key> refiningSpend(const Companion& c) {
        return c.spend_.refiningSpend;
    }
    static std::optional<HistoryRange> pendingRefine(const Companion& c) {
        return c.spend_.pendingRefine;
    }
    static void setAISpend(Companion& c, std::optional<AISpend> spend) {
        c.publish(Companion::Field::aiSpend, c.spend_.aiSpend, std::move(spend));
    }
    static void rememberSources(Companion& c, std::set<QString> ids) {
        c.spend_.modelSpendSources = std::move(ids);
    }
    static bool applyTotals(Companion& c, Companion::Key k, const ValueOrError<HarnessTotals>& o,
                            bool cached) {
        return c.applyTotals(k, o, cached);
    }
    static bool applyHarnessUsage(Companion& c, const QString& h, Companion::Key k,
                                  const ValueOrError<Usage>& o, bool cached) {
        return c.applyHarnessUsage(h, k, o, cached);
    }
    static void setHarnessUsage(Companion& c, std::map<QString, Usage> today) {
        c.publish(Companion::Field::harnessUsage, c.usage_.harnessUsage, std::move(today));
    }
    static void setUsage(Companion& c, std::optional<Usage> usage) {
        c.publish(Companion::Field::usage, c.usage_.usage, std::move(usage));
    }
    static void setRangeUsage(Companion& c, std::map<Companion::Key, Usage> ranges) {
        c.publish(Companion::Field::rangeUsage, c.usage_.rangeUsage, std::move(ranges));
    }
    static void rememberHarnessLayout(Companion& c) { c.rememberHarnessLayout(); }
    static void holdLayout(Companion& c, HarnessLayout layout) { c.layouts_.hold(layout); }
    static void loadHarnessDetails(Companion& c, const HistoryRange& r) { c.loadHarnessDetails(r); }
    static void loadStrategies(Companion& c, const QString& h, bool quiet) {
        c.loadStrategies(h, quiet);
    }
};
