/*
 * Forwards each change to the queue or the executor of the HarnessActions it is given and keeps no
 * state of its own. Toggles, models and workloads go through the queue, while an update bypasses
 * it and goes straight to the executor.
 */
#include "companion/QueuedHarnessChanges.h"

#include "companion/HarnessActionExecutor.h"
#include "companion/HarnessActionQueue.h"
#include "companion/HarnessActions.h"

void QueuedHarnessChanges::toggle(HarnessActions& actions, const QString& id) {
    actions.queue().toggle(id);
}

void QueuedHarnessChanges::setModel(HarnessActions& actions, const QString& h,
                                    const QString& model) {
    actions.queue().setModel(h, model);
}

void QueuedHarnessChanges::chooseWorkload(HarnessActions& actions, const QString& h,
                                          const StrategyChoice& choice) {
    actions.queue().chooseWorkload(h, choice);
}

void QueuedHarnessChanges::update(HarnessActions& actions, const QString& h) {
    actions.executor().update(h);
}
