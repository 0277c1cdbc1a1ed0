/*
 * Plays a menu change out on the engine's own data: each method finds the entry for the given id,
 * edits it and hands the result back through the engine or its workloads. Only toggle takes two
 * steps, joined by the pending mark.
 */
#include "companion/PreviewHarnessChanges.h"

#include "companion/HarnessActions.h"
#include "companion/PanelState.h"
#include "companion/Workloads.h"

#include <QPointer>

void PreviewHarnessChanges::toggle(HarnessActions& actions, const QString& id) {
    if (actions.services().haptics)
        actions.services().haptics();
    // Any row flips, installed or not: the preview shows what a switch does.
    if (actions.pendingHarnessChanges().count(id))
        return;
    const Harness* row = actions.harness(id);
    if (!row)
        return;
    // While this mark stands, the check above drops further clicks on the row, so one flip per id
    // is under way.
    actions.markPending(id, !row->connected);
    actions.panel().setExtensionMode(std::nullopt);
    actions.panel().setActiveHover(std::nullopt);
    // The engine may be gone when the timer fires; the QPointer is null by then.
    QPointer<HarnessActions> engine(&actions);
    actions.services().scheduler->after(std::chrono::milliseconds(900), [engine, id] {
        if (!engine)
            return;
        // Read afresh, so a model chosen during the wait is kept.
        std::vector<Harness> rows = engine->harnesses();
        for (Harness& row : rows)
            if (row.harness == id)
                row = row.with(std::nullopt, !row.connected);
        // Rows first, then the mark, so the old state never shows unmarked.
        engine->setHarnesses(std::move(rows));
        engine->clearPending(id);
    });
}

void PreviewHarnessChanges::setModel(HarnessActions& actions, const QString& h,
                                     const QString& model) {
    std::vector<Harness> rows = actions.harnesses();
    for (Harness& row : rows)
        if (row.harness == h)
            row = row.with(model, std::nullopt);
    actions.setHarnesses(std::move(rows));
}

void PreviewHarnessChanges::chooseWorkload(HarnessActions& actions, const QString& h,
                                           const StrategyChoice& choice) {
    Workloads& workloads = actions.workloads();
    // A harness without a set is skipped, since at() would throw.
    if (workloads.strategySets().count(h))
        workloads.changeStrategySets(
            [&](auto& sets) { sets.at(h) = sets.at(h).selecting(choice.id()); });
}
