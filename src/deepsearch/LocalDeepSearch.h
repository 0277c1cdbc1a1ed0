#pragma once

#include "deepsearch/DeepSearchEngine.h"

#include <QString>
#include <optional>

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

    // Without a note: the agent engine is not set up, and the note says what to do about it
    // from why the last set-up failed.
    LocalDeepSearch() = default;
    explicit LocalDeepSearch(QString note);

    Cancel search(const QString& question, const std::vector<DeepSearchTurn>& history,
                  SessionIndex& index, OnEvent onEvent) override;

    // The note of an answer while the agent engine is not set up, after the set-up's step.
    static QString notSetUp();

private:
    std::optional<QString> note_;
};
