#pragma once

#include "cli/StrategyChoice.h"

#include <QString>

class HarnessActions;

// What carries out the menu's changes to the agents' rows: by default HarnessActions' own queue,
// which runs them through the CLI (QueuedHarnessChanges); the onboarding's preview simulates
// them in memory (PreviewHarnessChanges). Each call acts on the engine it is handed.
class HarnessChanges {
public:
    virtual ~HarnessChanges() = default;
    virtual void toggle(HarnessActions& actions, const QString& harness) = 0;
    virtual void setModel(HarnessActions& actions, const QString& harness,
                          const QString& model) = 0;
    virtual void chooseWorkload(HarnessActions& actions, const QString& harness,
                                const StrategyChoice& choice) = 0;
    // Brings an outdated integration up to date, then switches the agent on.
    virtual void update(HarnessActions& actions, const QString& harness) = 0;
};
