#pragma once

#include "companion/HarnessChanges.h"

// The onboarding preview's changes: a switch moves for 900 ms on the engine's scheduler and then
// flips its row, a model or workload choice edits the rows at once, and nothing is queued, run,
// recorded or updated.
class PreviewHarnessChanges : public HarnessChanges {
public:
    void toggle(HarnessActions& actions, const QString& harness) override;
    void setModel(HarnessActions& actions, const QString& harness, const QString& model) override;
    void chooseWorkload(HarnessActions& actions, const QString& harness,
                        const StrategyChoice& choice) override;
    void update(HarnessActions&, const QString&) override {}
};
