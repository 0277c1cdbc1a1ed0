#pragma once

#include "usage/HistoryMetric.h"

#include <QLocale>
#include <QString>
#include <vector>

// Texts of the history charts: axis labels, values and legends, for one metric.
namespace HistoryFormat {

// Short axis label: 1.5K, 1.25M, $12.5, $2.5K (no million step for money: $1500K).
QString axis(HistoryMetric metric, double value);

// Full value: the compact count, or the currency text with cents.
QString exact(HistoryMetric metric, double value, const QLocale& locale = QLocale());

// Value text: money with cents below $10, whole dollars from $10 up.
QString amount(HistoryMetric metric, double value, const QLocale& locale = QLocale());

// One text per value; money amounts are balanced by whole cents so that they add up to the
// rounded total (largest remainder first, earlier position on ties).
std::vector<QString> legendAmounts(HistoryMetric metric, const std::vector<double>& values,
                                   const QLocale& locale = QLocale());

} // namespace HistoryFormat
