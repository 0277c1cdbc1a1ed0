#pragma once

#include "usage/HistoryMetric.h"
#include "usage/HistoryRange.h"
#include "usage/UsageHistory.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <set>
#include <vector>

// The values the chart views hand each other through QML, carried in QVariants: a chart model,
// its ranked groups and a date range. QML only passes them on; the view models read them.
Q_DECLARE_METATYPE(UsageHistory)
Q_DECLARE_METATYPE(HistoryRange)
Q_DECLARE_METATYPE(std::vector<UsageHistory::Group>)

namespace ChartValues {

// "cost" or "tokens" as the views name the metric; anything else is cost.
inline HistoryMetric metric(const QString& raw) {
    return HistoryMetrics::fromRawValue(raw).value_or(HistoryMetric::cost);
}

inline std::set<QString> set(const QStringList& ids) {
    return {ids.begin(), ids.end()};
}

} // namespace ChartValues
