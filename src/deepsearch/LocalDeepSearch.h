#pragma once

#include "deepsearch/DeepSearchEngine.h"

#include <QString>

// The keyword engine, used where the agent engine cannot run: it answers with the best fused
// keyword matches and writes no answer text, noting why in what it searched. Every search stands
// alone.
class LocalDeepSearch final : public DeepSearchEngine {
public:
    static inline const QString searched =
        QStringLiteral("Keyword matches only: Deep Search isn't set up on this computer");
    static inline const QString engineMissing =
        QStringLiteral("Deep Search's engine isn't installed");
    static inline const QString engineFailed =
        QStringLiteral("Deep Search's engine couldn't start");

    // The note for an engine that could not run, from the reason it gave (empty: none).
    static QString couldNotRun(const QString& reason);

    explicit LocalDeepSearch(QString note = searched);

    Cancel search(const QString& question, const std::vector<DeepSearchTurn>& history,
                  SessionIndex& index, OnEvent onEvent) override;

private:
    QString note_;
};
