#pragma once

#include "usage/AISpend.h"
#include "usage/HistoryMetric.h"
#include "usage/Usage.h"
#include "usage/UsageHistory.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// The models behind a figure of an agent row or a spend source: the biggest few with value and
// share, the rest summed in "Other", each coloured like the matching chart line (grey without
// one).
struct HarnessModelBreakdown {
    struct Row {
        QString id;
        QString label;
        // Dollars, or tokens for the token metric.
        double value = 0;
        // Of the sum of all kept values.
        double share = 0;
        std::uint32_t fillHex = 0;

        bool operator==(const Row&) const = default;
    };

    std::vector<Row> rows;

    bool isEmpty() const { return rows.empty(); }
    bool operator==(const HarnessModelBreakdown&) const = default;

    HarnessModelBreakdown() = default;
    // From an agent's usage for a chart metric; preferBilled none takes the summary's preference.
    HarnessModelBreakdown(const std::optional<Usage>& usage, HistoryMetric metric,
                          const std::vector<UsageHistory::Group>& chartGroups, int limit = 4,
                          std::optional<bool> preferBilled = std::nullopt);
    // From a spend source's models.
    HarnessModelBreakdown(const AISpend::Source& source,
                          const std::vector<UsageHistory::Group>& chartGroups, int limit);
    HarnessModelBreakdown(const std::vector<AISpend::Source::Part>& models,
                          const std::vector<UsageHistory::Group>& chartGroups, int limit);
};
