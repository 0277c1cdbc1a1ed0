/*
 * Turns a routing-strategy id into a display label, trying the fixed table before the generic
 * rule.
 */
#include "cli/StrategyLabel.h"

#include <QHash>
#include <QStringList>

QString Wire::strategyLabel(const QString& id) {
    static const QHash<QString, QString> table{
        {QStringLiteral("flex_routing"), QStringLiteral("Service Tier Routing")},
        {QStringLiteral("service_tier_routing"), QStringLiteral("Service Tier Routing")},
        {QStringLiteral("vivizavovo_routing"), QStringLiteral("NVIDIA Vivizavovo")},
        {QStringLiteral("latency_optimization"), QStringLiteral("Latency Optimization")},
        {QStringLiteral("cross_provider_routing"), QStringLiteral("Provider Routing")},
    };
    // The table goes first because the generic rule would give "Vivizavovo Routing" for
    // "vivizavovo_routing".
    if (const auto found = table.constFind(id); found != table.constEnd())
        return *found;
    QStringList words = QString(id).replace(u'_', u' ').split(u' ');
    // Empty words from doubled underscores are skipped but still joined, so "a__b" becomes "A  B"
    // with two spaces.
    for (QString& word : words)
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    return words.join(u' ');
}
