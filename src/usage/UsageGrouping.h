#pragma once

#include "usage/HistoryMetric.h"

#include <QString>
#include <vector>

// How the usage history chart splits its lines: by model, harness, product, provider, or the
// values of one AI-spend tag key.
class UsageGrouping {
public:
    enum class Case { model, harness, product, provider, tag };

    static UsageGrouping model() { return UsageGrouping(Case::model); }
    static UsageGrouping harness() { return UsageGrouping(Case::harness); }
    static UsageGrouping product() { return UsageGrouping(Case::product); }
    static UsageGrouping provider() { return UsageGrouping(Case::provider); }
    static UsageGrouping tag(QString key) { return UsageGrouping(Case::tag, std::move(key)); }

    Case which() const { return case_; }
    // The tag key as the CLI gives it (empty for the fixed groupings).
    const QString& tagKey() const { return tagKey_; }

    // "model", ..., "tag:" + key.
    QString id() const;
    QString label() const;
    // Product and provider lines carry no token figures.
    bool tokensAvailable() const;

    // model, product, provider; harness is not among them.
    static const std::vector<UsageGrouping>& fixed();
    // "cost_center" gives "Cost center"; nothing left gives "Tag".
    static QString tagLabel(const QString& key);
    // A key whose label reads like a fixed grouping is never offered.
    static bool isListed(const QString& tagKey);
    // The groupings to offer for the metric: tokens drops product and provider.
    static std::vector<UsageGrouping> entries(const std::vector<UsageGrouping>& groupings,
                                              HistoryMetric metric);

    bool operator==(const UsageGrouping&) const = default;

private:
    explicit UsageGrouping(Case which, QString key = {}) : case_(which), tagKey_(std::move(key)) {}

    Case case_;
    QString tagKey_;
};

size_t qHash(const UsageGrouping& grouping, size_t seed = 0);
