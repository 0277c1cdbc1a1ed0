/*
 * Turns a grouping choice into its id, its display label and its place among the choices for a
 * metric. A tag key becomes readable text in tagLabel, and isListed compares that text with the
 * fixed labels, so both work from the same wording.
 */
#include "usage/UsageGrouping.h"

#include <QHashFunctions>

QString UsageGrouping::id() const {
    switch (case_) {
    case Case::model:
        return QStringLiteral("model");
    case Case::harness:
        return QStringLiteral("harness");
    case Case::product:
        return QStringLiteral("product");
    case Case::provider:
        return QStringLiteral("provider");
    case Case::tag:
        return QStringLiteral("tag:") + tagKey_;
    }
    return {};
}

QString UsageGrouping::label() const {
    switch (case_) {
    case Case::model:
        return QStringLiteral("Model");
    case Case::harness:
        return QStringLiteral("Harness");
    case Case::product:
        return QStringLiteral("Product");
    case Case::provider:
        return QStringLiteral("Provider");
    case Case::tag:
        return tagLabel(tagKey_);
    }
    return {};
}

bool UsageGrouping::tokensAvailable() const {
    return case_ != Case::product && case_ != Case::provider;
}

const std::vector<UsageGrouping>& UsageGrouping::fixed() {
    static const std::vector<UsageGrouping> groupings{model(), product(), provider()};
    return groupings;
}

QString UsageGrouping::tagLabel(const QString& key) {
    QString label = key;
    // Separators at the ends become spaces first and are trimmed below, so "_team-name" gives
    // "Team name" and "--" falls back to the default label.
    label.replace(u'_', u' ').replace(u'-', u' ');
    // Space separators and tabs, not line breaks.
    const auto blank = [](QChar c) {
        return c == u'\t' || c.category() == QChar::Separator_Space;
    };
    qsizetype begin = 0;
    qsizetype end = label.size();
    while (begin < end && blank(label[begin]))
        ++begin;
    while (end > begin && blank(label[end - 1]))
        --end;
    label = label.mid(begin, end - begin);
    if (label.isEmpty())
        return QStringLiteral("Tag");
    // A character outside the basic plane takes two UTF-16 units; both go to toUpper together,
    // since half a pair has no upper case.
    const qsizetype first = label[0].isHighSurrogate() && label.size() > 1 ? 2 : 1;
    return label.left(first).toUpper() + label.mid(first);
}

bool UsageGrouping::isListed(const QString& tagKey) {
    // Compared without case and after clean-up, so "PRODUCT" and "_model_" are both refused.
    const QString label = tagLabel(tagKey).toLower();
    for (const UsageGrouping& fixedOne : {model(), product(), provider(), harness()})
        if (label == fixedOne.label().toLower())
            return false;
    return true;
}

std::vector<UsageGrouping> UsageGrouping::entries(const std::vector<UsageGrouping>& groupings,
                                                  HistoryMetric metric) {
    if (metric == HistoryMetric::cost)
        return groupings;
    std::vector<UsageGrouping> kept;
    for (const UsageGrouping& grouping : groupings)
        if (grouping.tokensAvailable())
            kept.push_back(grouping);
    return kept;
}

size_t qHash(const UsageGrouping& grouping, size_t seed) {
    // Covers the same two fields that operator== compares, so equal groupings hash alike.
    return qHashMulti(seed, int(grouping.which()), grouping.tagKey());
}
