#pragma once

#include "cli/Wire.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

// One workload's settings, the reply of the workload-show command (and of create and edit).
struct WorkloadDetail {
    struct Pair {
        std::optional<QString> capableModel;
        std::optional<QString> efficientModel;
        std::optional<QString> effort;
        bool operator==(const Pair&) const = default;
        static Pair decode(const Wire::Fields& f) {
            return {f.optional<QString>("capableModel"), f.optional<QString>("efficientModel"),
                    f.optional<QString>("effort")};
        }
    };
    struct Candidate {
        QString model;
        std::optional<QString> description;
        std::optional<QString> reasoningEffort;
        bool operator==(const Candidate&) const = default;
        static Candidate decode(const Wire::Fields& f) {
            return {f.required<QString>("model"), f.optional<QString>("description"),
                    f.optional<QString>("reasoningEffort")};
        }
    };
    struct Classifier {
        std::vector<Candidate> candidates;
        bool operator==(const Classifier&) const = default;
        static Classifier decode(const Wire::Fields& f) {
            return {f.required<std::vector<Candidate>>("candidates")};
        }
    };
    struct Benchmark {
        QString benchmarkId;
        int weight = 0;
        bool operator==(const Benchmark&) const = default;
        static Benchmark decode(const Wire::Fields& f) {
            return {f.required<QString>("benchmarkId"), f.required<int>("weight")};
        }
    };
    struct Row {
        QString label;
        QString value;
        bool operator==(const Row&) const = default;
    };

    QString id;
    QString name;
    std::optional<QString> model;
    std::optional<QString> harnessStrategy;
    std::optional<Pair> vivizavovoSettings;
    std::optional<Classifier> autoRoutingSettings;
    std::optional<std::vector<Benchmark>> benchmarks;
    std::optional<std::vector<QString>> candidateModels;
    std::optional<bool> costEfficientRoutingEnabled;
    std::optional<QString> providerRoutingPreference;

    bool operator==(const WorkloadDetail&) const = default;

    static WorkloadDetail decode(const Wire::Fields& f);

    QString strategyLabel() const;
    // The workload editor handles the four strategies it knows.
    bool editableHere() const;
    // The settings rows of the workload card; `name` turns a model id into its display name.
    std::vector<Row> rows(const std::function<QString(const QString&)>& name) const;
    // The workload's model id when it differs from its name.
    std::optional<QString> slug() const;
    std::vector<QString> savingsTags() const;
};
