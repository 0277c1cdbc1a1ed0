#pragma once

#include "usage/Usage.h"

#include <QString>
#include <map>
#include <optional>
#include <vector>

// The usage of a range split by harness: one row per coding agent.
struct HarnessTotals {
    struct Row {
        QString harness;
        std::optional<Amount> spendUsd;
        std::optional<Amount> estimatedUsageCostUsd;
        std::optional<Amount> totalTokens;
        std::optional<Amount> requestCount;

        CORVANE_USAGE_COST_MEMBERS
        bool operator==(const Row&) const = default;
        static Row decode(const Wire::Fields& f);
    };

    std::optional<std::vector<Row>> harnesses;

    // Rows by harness id, the first row winning a repeated id; none without "harnesses".
    std::optional<std::map<QString, Row>> byHarness() const;
    static HarnessTotals decode(const Wire::Fields& f);
};
