/*
 * Places the labels chosen by `UsageHistory::axisTicks` along the axis, recomputing them at each
 * read.
 */
#include "charts/HistoryAxisModel.h"

#include "usage/UsageHistory.h"

#include <algorithm>

HistoryAxisModel::HistoryAxisModel(QObject* parent) : QObject(parent) {
    connect(this, &HistoryAxisModel::datesChanged, this, &HistoryAxisModel::ticksChanged);
    connect(this, &HistoryAxisModel::widthChanged, this, &HistoryAxisModel::ticksChanged);
}

QList<HistoryAxisTick> HistoryAxisModel::ticks(const QStringList& dates, double width) {
    // At width 242 the span is 200, so with five days the third is at 40 + 2 * 200 / 4 = 140.
    const double span = width - 38 - 4 > 0 ? width - 38 - 4 : 0;
    const std::vector<QString> days(dates.begin(), dates.end());
    const int n = int(days.size());
    QList<HistoryAxisTick> out;
    // The divisor is at least 1, so a single day does not divide by zero.
    for (const UsageHistory::AxisTick& t : UsageHistory::axisTicks(days, span))
        out.push_back({40 + t.index * span / std::max(n - 1, 1), t.label});
    return out;
}
