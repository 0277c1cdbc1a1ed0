#pragma once

#include "companion/HarnessChanges.h"

// HarnessActions' own changes: each queued with the policy of its moment and run through the CLI
// one at a time; an update runs on a worker of its own.
class QueuedHarnessChanges : public HarnessChanges {
public:
    void toggle(HarnessActions& actions, const QString& harness) override;
    void setModel(HarnessActions& actions, const QString& harness, const QString& model) override;
    void chooseWorkload(HarnessActions& actions, const QString& harness,
                        const StrategyChoice& choice) override;
    void update(HarnessActions& actions, const QString& harness) override;
};
