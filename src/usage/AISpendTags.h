#pragma once

#include "usage/Amount.h"
#include "usage/GroupingRead.h"

#include <QString>
#include <optional>
#include <vector>

// The reply of the AI-spend tag-keys read: the tag keys AI spend can be grouped by.
struct AISpendTagKeys {
    std::optional<bool> available;
    std::optional<QString> reason;
    std::optional<std::vector<QString>> tagKeys;

    // The keys without empty ones and repeats (first kept), as a grouping outcome.
    GroupingRead<std::vector<QString>> read() const;
    static AISpendTagKeys decode(const Wire::Fields& f);
};

// The reply of the AI-spend read of one tag key: spend per tag value.
struct AISpendTags {
    struct Point {
        std::optional<QString> bucketDate;
        std::optional<Amount> costUsd;
        std::optional<Amount> inputTokens;
        std::optional<Amount> outputTokens;
        std::optional<Amount> cachedInputTokens;

        // The positive token figures added up.
        double tokens() const;
        static Point decode(const Wire::Fields& f);
    };
    struct Series {
        std::optional<QString> tagValue;
        std::optional<QString> tagLabel;
        std::optional<std::vector<Point>> points;

        static Series decode(const Wire::Fields& f);
    };

    std::optional<bool> available;
    std::optional<QString> reason;
    std::optional<QString> tagKey;
    std::optional<std::vector<Series>> series;

    // Loaded with the whole reply when available, whatever the series hold.
    GroupingRead<AISpendTags> read() const;
    static AISpendTags decode(const Wire::Fields& f);
};
