#pragma once

#include "deepsearch/DeepSearchEngine.h"

// The keyword engine, used where the agent engine cannot run: it answers with the best fused
// keyword matches and writes no answer text. Every search stands alone.
class LocalDeepSearch final : public DeepSearchEngine {
public:
    static inline const QString searched =
        QStringLiteral("Keyword matches only: Deep Search isn't set up on this computer");

    Cancel search(const QString& question, const std::vector<DeepSearchTurn>& history,
                  SessionIndex& index, OnEvent onEvent) override;
};
