#pragma once

#include "usage/HistoryMetric.h"
#include "usage/HistoryRange.h"
#include "usage/UsageHistory.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <set>

// A chart's model and its date range, which hosts outside the charts still carry in QVariants.
Q_DECLARE_METATYPE(UsageHistory)
Q_DECLARE_METATYPE(HistoryRange)

namespace ChartValues {

// "cost" or "tokens" as the views name the metric; anything else is cost.
inline HistoryMetric metric(const QString& raw) {
    return HistoryMetrics::fromRawValue(raw).value_or(HistoryMetric::cost);
}

inline std::set<QString> set(const QStringList& ids) {
    return {ids.begin(), ids.end()};
}

} // namespace ChartValues
