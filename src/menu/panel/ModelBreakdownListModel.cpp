/*
 * Turns a model breakdown into typed line values and works out the widths of the bar's segments.
 * Lines built by the static lines() take effect once passed to setLines(), whose stored list
 * supplies the share and segment count for the indexed segmentWidth().
 */
#include "menu/panel/ModelBreakdownListModel.h"

#include "usage/HistoryFormat.h"
#include "usage/NumberFormat.h"

#include <QColor>
#include <algorithm>

QList<ModelBreakdownLineValue>
ModelBreakdownListModel::lines(const HarnessModelBreakdown& breakdown, HistoryMetric metric) {
    QList<ModelBreakdownLineValue> list;
    // Values are matched to members by position; id, label and amount are all strings, so
    // reordering them would still compile but mix them up.
    for (const HarnessModelBreakdown::Row& row : breakdown.rows)
        list.push_back({row.id, row.label, HistoryFormat::amount(metric, row.value), row.share,
                        Wire::percent(row.share), QColor::fromRgb(QRgb(row.fillHex))});
    return list;
}

std::optional<QString> ModelBreakdownListModel::title(const std::optional<QString>& title,
                                                      HistoryMetric metric) {
    if (!title || !title->isEmpty())
        return title;
    return metric == HistoryMetric::cost ? QStringLiteral("Spend by model")
                                         : QStringLiteral("Tokens by model");
}

double ModelBreakdownListModel::segmentWidth(double share, double barWidth, int segments) {
    return std::max(2.0, (barWidth - (segments - 1) * 1.5) * share);
}

void ModelBreakdownListModel::setLines(const QList<ModelBreakdownLineValue>& lines) {
    lines_ = lines;
    // Emitted even when the new list equals the old one.
    emit linesChanged();
}

double ModelBreakdownListModel::segmentWidth(int index, double barWidth) const {
    // An index outside the current list gives zero width, not the 2-point minimum.
    if (index < 0 || index >= lines_.size())
        return 0;
    return segmentWidth(lines_[index].share, barWidth, int(lines_.size()));
}
