/*
 * Decodes the two tag replies and turns each into a grouping outcome, passing the reply's
 * availability and reason on to GroupingRead::outcome.
 */
#include "usage/AISpendTags.h"

#include <QSet>

AISpendTagKeys AISpendTagKeys::decode(const Wire::Fields& f) {
    return AISpendTagKeys{f.optional<bool>("available"), f.optional<QString>("reason"),
                          f.optional<std::vector<QString>>("tagKeys")};
}

// A missing key list stays missing, while a list holding only empty keys becomes an empty list, so
// outcome can tell the two apart.
GroupingRead<std::vector<QString>> AISpendTagKeys::read() const {
    std::optional<std::vector<QString>> cleaned;
    if (tagKeys) {
        cleaned.emplace();
        QSet<QString> seen;
        for (const QString& key : *tagKeys) {
            if (key.isEmpty() || seen.contains(key))
                continue;
            seen.insert(key);
            cleaned->push_back(key);
        }
    }
    return GroupingRead<std::vector<QString>>::outcome(available, reason, std::move(cleaned));
}

// Missing or non-positive figures count as 0, so 100, -5 and 20 give 120.
double AISpendTags::Point::tokens() const {
    return positiveOr0(inputTokens) + positiveOr0(outputTokens) + positiveOr0(cachedInputTokens);
}

// Values are matched to fields by position. The amounts share one type, so a swapped pair would
// still compile; keep this order equal to the declaration.
AISpendTags::Point AISpendTags::Point::decode(const Wire::Fields& f) {
    return Point{f.optional<QString>("bucketDate"), Amount::field(f, "costUsd"),
                 Amount::field(f, "inputTokens"), Amount::field(f, "outputTokens"),
                 Amount::field(f, "cachedInputTokens")};
}

AISpendTags::Series AISpendTags::Series::decode(const Wire::Fields& f) {
    return Series{f.optional<QString>("tagValue"), f.optional<QString>("tagLabel"),
                  f.optional<std::vector<Point>>("points")};
}

AISpendTags AISpendTags::decode(const Wire::Fields& f) {
    return AISpendTags{f.optional<bool>("available"), f.optional<QString>("reason"),
                       f.optional<QString>("tagKey"), f.optional<std::vector<Series>>("series")};
}

// The outcome gets its own copy of the reply.
GroupingRead<AISpendTags> AISpendTags::read() const {
    return GroupingRead<AISpendTags>::outcome(available, reason, std::optional(*this));
}
