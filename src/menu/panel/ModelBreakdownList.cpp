/*
 * Turns a model breakdown into string-keyed maps for a view and works out the widths of the bar's
 * segments. The static lines() formats the rows, setLines() stores a list, and the indexed
 * segmentWidth() reads shares back from it.
 */
#include "menu/panel/ModelBreakdownList.h"

#include "usage/HistoryFormat.h"
#include "usage/NumberFormat.h"

#include <QColor>
#include <algorithm>

QVariantList ModelBreakdownList::lines(const HarnessModelBreakdown& breakdown,
                                       HistoryMetric metric) {
    QVariantList list;
    // The "share" key is looked up again by segmentWidth(), so both places must use the same name.
    for (const HarnessModelBreakdown::Row& row : breakdown.rows)
        list << QVariantMap{{"id", row.id},
                            {"label", row.label},
                            {"amount", HistoryFormat::amount(metric, row.value)},
                            {"share", row.share},
                            {"percent", Wire::percent(row.share)},
                            {"color", QColor::fromRgb(QRgb(row.fillHex)).name()}};
    return list;
}

std::optional<QString> ModelBreakdownList::title(const std::optional<QString>& title,
                                                 HistoryMetric metric) {
    if (!title || !title->isEmpty())
        return title;
    return metric == HistoryMetric::cost ? QStringLiteral("Spend by model")
                                         : QStringLiteral("Tokens by model");
}

double ModelBreakdownList::segmentWidth(double share, double barWidth, int segments) {
    // For 3 segments in 303 points, the gaps take 3: a share of 0.5 gives 150, while 0.001 gives
    // 0.3 and is raised to 2.
    return std::max(2.0, (barWidth - (segments - 1) * 1.5) * share);
}

void ModelBreakdownList::setLines(const QVariantList& lines) {
    lines_ = lines;
    emit linesChanged();
}

double ModelBreakdownList::segmentWidth(int index, double barWidth) const {
    if (index < 0 || index >= lines_.size())
        return 0;
    return segmentWidth(lines_[index].toMap().value("share").toDouble(), barWidth,
                        int(lines_.size()));
}
