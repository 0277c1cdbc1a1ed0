#pragma once

#include "cli/WorkloadDetail.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// A workload being edited, and the CLI arguments of its strategy for the create and edit
// commands. Every argument is one "--option=value" word, so no model id or document from the
// service can be read by the CLI as an option of its own.
struct WorkloadDraft {
    enum class Strategy { Vivizavovo, Classifier, Benchmark, ModelList };

    struct Candidate {
        QString model;
        QString description;
        std::optional<QString> reasoningEffort;
        bool operator==(const Candidate&) const = default;
    };
    struct Weight {
        QString benchmark;
        int weight = 0;
        bool operator==(const Weight&) const = default;
    };
    struct SavedEffort {
        QString model;
        QString effort;
        bool operator==(const SavedEffort&) const = default;
    };

    QString slug;
    Strategy strategy = Strategy::Vivizavovo;
    std::optional<QString> capable;
    std::optional<QString> efficient;
    std::vector<QString> models;
    std::vector<Candidate> candidates;
    std::vector<Weight> weights;
    // The effort the edited workload carries for its capable model, with that model.
    std::optional<SavedEffort> savedEffort;

    WorkloadDraft() = default;
    // Filled from every setting of the workload, so switching strategies keeps the others.
    explicit WorkloadDraft(const WorkloadDetail& editing);

    bool operator==(const WorkloadDraft&) const = default;

    static std::optional<Strategy> strategyFromRaw(const std::optional<QString>& raw);
    static QString raw(Strategy strategy);
    static QString title(Strategy strategy);
    static inline constexpr Strategy allStrategies[] = {Strategy::Vivizavovo, Strategy::Classifier,
                                                        Strategy::Benchmark, Strategy::ModelList};

    bool complete() const;
    // Only a-z, 0-9 and single "-" between runs, at most 64 characters; empty when the name has
    // no ASCII letter or digit.
    static QString slugFrom(const QString& name);
    QStringList strategyArguments() const;
};
