#include "companion/QueuedHarnessChanges.h"

#include "companion/HarnessActions.h"

void QueuedHarnessChanges::toggle(HarnessActions& actions, const QString& id) {
    actions.queueToggle(id);
}

void QueuedHarnessChanges::setModel(HarnessActions& actions, const QString& h,
                                    const QString& model) {
    actions.queueModel(h, model);
}

void QueuedHarnessChanges::chooseWorkload(HarnessActions& actions, const QString& h,
                                          const StrategyChoice& choice) {
    actions.queueWorkload(h, choice);
}

void QueuedHarnessChanges::update(HarnessActions& actions, const QString& h) {
    actions.startUpdate(h);
}
