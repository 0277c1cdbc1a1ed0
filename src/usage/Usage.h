#pragma once

#include "usage/Amount.h"

#include <QByteArray>
#include <QLocale>
#include <QSet>
#include <QString>
#include <map>
#include <optional>
#include <vector>

class HeaderBalance;

// The cost rules shared by every usage row that carries a billed spend and an estimated cost.
namespace UsageCost {

// Rule A on the row.
template <typename Row> std::optional<Amount> costUsd(const Row& row) {
    return Amount::cost(row.estimatedUsageCostUsd, row.spendUsd);
}
// Rule B on the row.
template <typename Row> std::optional<Amount> costUsd(const Row& row, bool preferBilled) {
    return Amount::cost(row.estimatedUsageCostUsd, row.spendUsd, preferBilled);
}
// The estimate when it has a value, else the spend as it is (possibly absent).
template <typename Row> std::optional<Amount> estimatedCostUsd(const Row& row) {
    if (row.estimatedUsageCostUsd && row.estimatedUsageCostUsd->hasValue())
        return row.estimatedUsageCostUsd;
    return row.spendUsd;
}

} // namespace UsageCost

#define CORVANE_USAGE_COST_MEMBERS                                                                 \
    std::optional<Amount> costUsd() const {                                                        \
        return UsageCost::costUsd(*this);                                                          \
    }                                                                                              \
    std::optional<Amount> costUsd(bool preferBilled) const {                                       \
        return UsageCost::costUsd(*this, preferBilled);                                            \
    }                                                                                              \
    std::optional<Amount> estimatedCostUsd() const {                                               \
        return UsageCost::estimatedCostUsd(*this);                                                 \
    }

struct CostSplit;

// The reply of the account-usage command and the payload of the "usage" and "harness_usage"
// snapshot lines. Every member record has a memberwise initializer in field order.
struct Usage {
    struct Summary {
        std::optional<Amount> spendUsd;
        std::optional<Amount> estimatedUsageCostUsd;
        std::optional<Amount> byokSpendUsd;
        std::optional<Amount> unbilledSharedKeyCostUsd;
        std::optional<Amount> totalTokens;
        std::optional<Amount> requestCount;
        std::optional<Amount> costSavingsUsd;

        CORVANE_USAGE_COST_MEMBERS
        // The spend is positive.
        bool prefersBilled() const { return isPositive(spendUsd); }
        static Summary decode(const Wire::Fields& f);
    };

    struct ModelSpend {
        std::optional<QString> id;
        std::optional<QString> label;
        std::optional<Amount> spendUsd;
        std::optional<Amount> estimatedUsageCostUsd;
        std::optional<Amount> unbilledSharedKeyCostUsd;
        std::optional<Amount> requestCount;
        std::optional<Amount> totalTokens;

        CORVANE_USAGE_COST_MEMBERS
        bool operator==(const ModelSpend&) const = default;
        static ModelSpend decode(const Wire::Fields& f);
    };

    struct GroupSpend {
        std::optional<QString> id;
        std::optional<QString> label;
        std::optional<Amount> spendUsd;
        std::optional<Amount> estimatedUsageCostUsd;
        std::optional<Amount> unbilledSharedKeyCostUsd;
        std::optional<Amount> totalTokens;
        std::optional<Amount> inputTokens;
        std::optional<Amount> cachedInputTokens;

        CORVANE_USAGE_COST_MEMBERS
        bool operator==(const GroupSpend&) const = default;
        static GroupSpend decode(const Wire::Fields& f);
    };

    struct Day {
        struct Slice {
            std::optional<Amount> spendUsd;
            std::optional<Amount> estimatedUsageCostUsd;
            std::optional<Amount> unbilledSharedKeyCostUsd;
            std::optional<Amount> totalTokens;
            std::optional<Amount> inputTokens;
            std::optional<Amount> cachedInputTokens;

            CORVANE_USAGE_COST_MEMBERS
            bool operator==(const Slice&) const = default;
            static Slice decode(const Wire::Fields& f);
        };

        std::optional<QString> date;
        std::optional<Amount> spendUsd;
        std::optional<Amount> estimatedUsageCostUsd;
        std::optional<Amount> unbilledSharedKeyCostUsd;
        std::optional<Amount> totalTokens;
        std::optional<Amount> inputTokens;
        std::optional<Amount> cachedInputTokens;
        // Keys went through the decoder's key conversion.
        std::optional<std::map<QString, Slice>> groups;

        CORVANE_USAGE_COST_MEMBERS
        // groups[id], else groups[converted id], else none.
        std::optional<Slice> slice(const QString& groupId) const;
        bool operator==(const Day&) const = default;
        static Day decode(const Wire::Fields& f);
    };

    struct StrategySaving {
        QString strategy;
        std::optional<Amount> costSavingsUsd;
        std::optional<Amount> estimatedTimeSavingsSeconds;

        // The strategy's display label.
        QString label() const;
        static StrategySaving decode(const Wire::Fields& f);
    };

    Summary summary;
    std::optional<std::vector<ModelSpend>> models;
    std::optional<std::vector<GroupSpend>> groups;
    std::optional<std::vector<Day>> series;
    std::optional<Amount> inputTokens;
    std::optional<Amount> cachedInputTokens;
    std::optional<Amount> creditsUsd;
    std::optional<QString> creditsScope;
    std::optional<bool> creditsUnlimited;
    std::optional<std::vector<StrategySaving>> strategySavings;

    static Usage decode(const Wire::Fields& f);

    // The series' days; empty without a series.
    const std::vector<Day>& days() const;
    // The date of every day of the series, in order; none when a day has no date.
    std::optional<std::vector<QString>> seriesDates() const;

    // Rule A on the summary.
    std::optional<double> spend() const { return valueOf(summary.costUsd()); }
    // Rule B on the summary.
    std::optional<double> spend(bool preferBilled) const {
        return valueOf(summary.costUsd(preferBilled));
    }
    std::optional<double> tokens() const { return valueOf(summary.totalTokens); }
    std::optional<double> requests() const { return valueOf(summary.requestCount); }
    std::optional<double> savings() const { return valueOf(summary.costSavingsUsd); }

    // Cached input tokens as a share of input tokens (0 to 1): the window's figures, else the
    // series' sums.
    std::optional<double> cacheHitShare() const;
    // "42% cached" in the given locale.
    std::optional<QString> cacheHitLabel(const QLocale& locale = QLocale()) const;
    // Savings that no strategy row accounts for, when more than half a cent.
    std::optional<double> unattributedSavings() const;
    std::optional<CostSplit> costSplit() const;
    HeaderBalance headerBalance() const;
    bool showsMeaningfulSavings() const;

    // The raw reply cut down to the given day keys: series filtered, summary and groups summed
    // over the kept days, models removed; every other member passes through. Throws
    // Wire::DecodeError for bytes that are not JSON or carry no "series" array of objects.
    static QByteArray trimmed(const QByteArray& reply, const QSet<QString>& days);
};
