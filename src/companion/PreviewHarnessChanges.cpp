#include "companion/PreviewHarnessChanges.h"

#include "companion/HarnessActions.h"
#include "companion/PanelState.h"
#include "companion/Workloads.h"

#include <QPointer>

void PreviewHarnessChanges::toggle(HarnessActions& actions, const QString& id) {
    if (actions.services_.haptics)
        actions.services_.haptics();
    // Any row flips, installed or not: the preview shows what a switch does.
    if (actions.state_.pendingHarnessChanges.count(id))
        return;
    const Harness* row = actions.harness(id);
    if (!row)
        return;
    actions.state_.pendingHarnessChanges[id] = !row->connected;
    actions.announce(HarnessActions::Field::pendingHarnessChanges);
    actions.panel().setExtensionMode(std::nullopt);
    actions.panel().setActiveHover(std::nullopt);
    QPointer<HarnessActions> engine(&actions);
    actions.services_.scheduler->after(std::chrono::milliseconds(900), [engine, id] {
        if (!engine)
            return;
        for (Harness& row : engine->state_.harnesses)
            if (row.harness == id)
                row = row.with(std::nullopt, !row.connected);
        engine->announce(HarnessActions::Field::harnesses);
        engine->state_.pendingHarnessChanges.erase(id);
        engine->announce(HarnessActions::Field::pendingHarnessChanges);
    });
}

void PreviewHarnessChanges::setModel(HarnessActions& actions, const QString& h,
                                     const QString& model) {
    for (Harness& row : actions.state_.harnesses)
        if (row.harness == h)
            row = row.with(model, std::nullopt);
    actions.announce(HarnessActions::Field::harnesses);
}

void PreviewHarnessChanges::chooseWorkload(HarnessActions& actions, const QString& h,
                                           const StrategyChoice& choice) {
    Workloads& workloads = actions.workloads();
    if (workloads.strategySets().count(h))
        workloads.changeStrategySets(
            [&](auto& sets) { sets.at(h) = sets.at(h).selecting(choice.id()); });
}
