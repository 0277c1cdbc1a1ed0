#include "companion/Companion.h"

// The spend, per-harness and workload reads that the refresh starts beside the snapshot. Until
// those reads are built these keep the least behaviour: the snapshot's own sections are stored,
// and the separate reads start nothing.

void Companion::loadAISpend() {}
void Companion::restoreSpend() {}
void Companion::loadRangeSpend(const HistoryRange&) {}
void Companion::loadGroupingReads(const HistoryRange&, bool) {}
void Companion::loadHarnessTotals(const HistoryRange&) {}
void Companion::loadHarnessDetails(const HistoryRange&) {}
void Companion::loadHarnessReads(const HistoryRange&) {}
void Companion::loadSpendSideData() {}
void Companion::loadStrategies(const QString&, bool) {}

QCoro::Task<void> Companion::fetchModels(QString, bool, bool) {
    co_return;
}

bool Companion::applyTotals(Key days, const Outcome<HarnessTotals>& outcome, bool cached) {
    const HarnessTotals* totals = std::get_if<HarnessTotals>(&outcome);
    if (!totals)
        return false;
    auto rows = totals->byHarness();
    if (!rows)
        return false;
    update(Field::harnessTotals, harnessTotals_,
           [&](auto& map) { map.insert_or_assign(days, *rows); });
    if (!cached)
        lastHarnessTotals_[days] = now();
    return true;
}

bool Companion::applyHarnessUsage(const QString& harness, Key days, const Outcome<Usage>& outcome,
                                  bool cached) {
    const Usage* usage = std::get_if<Usage>(&outcome);
    if (!usage)
        return false;
    if (days == 1)
        update(Field::harnessUsage, harnessUsage_,
               [&](auto& map) { map.insert_or_assign(harness, *usage); });
    else
        update(Field::rangeHarnessUsage, rangeHarnessUsage_,
               [&](auto& map) { map[days].insert_or_assign(harness, *usage); });
    if (!cached)
        lastHarnessUsage_[harness + QLatin1Char('#') + QString::number(days)] = now();
    return true;
}
