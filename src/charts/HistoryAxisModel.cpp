#include "charts/HistoryAxisModel.h"

#include "usage/UsageHistory.h"

#include <algorithm>

std::vector<HistoryAxisModel::Tick> HistoryAxisModel::ticks(const QStringList& dates,
                                                            double width) {
    const double span = width - 38 - 4 > 0 ? width - 38 - 4 : 0;
    const std::vector<QString> days(dates.begin(), dates.end());
    const int n = int(days.size());
    std::vector<Tick> out;
    for (const UsageHistory::AxisTick& t : UsageHistory::axisTicks(days, span))
        out.push_back({40 + t.index * span / std::max(n - 1, 1), t.label});
    return out;
}

QVariantList HistoryAxisModel::ticks() const {
    QVariantList list;
    for (const Tick& t : ticks(dates_, width_))
        list.append(QVariantMap{{QStringLiteral("x"), t.x}, {QStringLiteral("label"), t.label}});
    return list;
}
