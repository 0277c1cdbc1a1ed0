#include "menu/panel/ModelBreakdownListModel.h"

#include "usage/HistoryFormat.h"
#include "usage/NumberFormat.h"

#include <QColor>
#include <algorithm>

QVariantList ModelBreakdownListModel::lines(const HarnessModelBreakdown& breakdown,
                                            HistoryMetric metric) {
    QVariantList list;
    for (const HarnessModelBreakdown::Row& row : breakdown.rows)
        list << QVariantMap{{"id", row.id},
                            {"label", row.label},
                            {"amount", HistoryFormat::amount(metric, row.value)},
                            {"share", row.share},
                            {"percent", Wire::percent(row.share)},
                            {"color", QColor::fromRgb(QRgb(row.fillHex)).name()}};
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

void ModelBreakdownListModel::setLines(const QVariantList& lines) {
    lines_ = lines;
    emit linesChanged();
}

double ModelBreakdownListModel::segmentWidth(int index, double barWidth) const {
    if (index < 0 || index >= lines_.size())
        return 0;
    return segmentWidth(lines_[index].toMap().value("share").toDouble(), barWidth,
                        int(lines_.size()));
}
