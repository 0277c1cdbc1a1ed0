#pragma once

#include "ui/Flag.h"
#include "ui/Follow.h"

#include <QQuickPaintedItem>
#include <QtQmlIntegration/qqmlintegration.h>

class HistoryLineModel;
Q_MOC_INCLUDE("charts/HistoryLineModel.h")

// The marks of the hovered day over the line chart's plot: a dashed rule through the day, a dot
// on the total line (white 5 points beside group lines, the accent 7 points alone), one on every
// drawn group line and one on the budget line. Nothing while no day is hovered. The marks jump
// to a new day at once.
class HistoryHoverMarks : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(HistoryLineModel* chart READ chart WRITE setChart NOTIFY chartChanged)
    Q_PROPERTY(::Flag* hover READ hover WRITE setHover NOTIFY hoverChanged)

public:
    explicit HistoryHoverMarks(QQuickItem* parent = nullptr);

    HistoryLineModel* chart() const { return chart_; }
    void setChart(HistoryLineModel* chart);
    ::Flag* hover() const { return hover_; }
    void setHover(::Flag* hover);
    void paint(QPainter* painter) override;

signals:
    void chartChanged();
    void hoverChanged();

private:
    Follow<HistoryLineModel> chart_{this};
    Follow<::Flag> hover_{this};
};
