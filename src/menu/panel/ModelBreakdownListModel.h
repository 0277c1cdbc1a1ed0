#pragma once

#include "menu/panel/ModelBreakdownLineValue.h"
#include "usage/HarnessModelBreakdown.h"
#include "usage/HistoryMetric.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>

// The per-model summary of the detail cards: an optional title, one bar split by share, and a
// line per model with its colour, name, amount and share. Its lines are built from a breakdown
// the data layer already made; an empty breakdown shows nothing. Main thread only.
class ModelBreakdownListModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // In the breakdown's order.
    Q_PROPERTY(QList<ModelBreakdownLineValue> lines READ lines WRITE setLines NOTIFY linesChanged)

public:
    static QList<ModelBreakdownLineValue> lines(const HarnessModelBreakdown& breakdown,
                                                HistoryMetric metric);
    // None: no title line. Empty: the metric's own title.
    static std::optional<QString> title(const std::optional<QString>& title, HistoryMetric metric);
    // A segment's share of the bar with 1.5 points between segments, never under 2 points.
    static double segmentWidth(double share, double barWidth, int segments);

    explicit ModelBreakdownListModel(QObject* parent = nullptr) : QObject(parent) {}

    const QList<ModelBreakdownLineValue>& lines() const { return lines_; }
    void setLines(const QList<ModelBreakdownLineValue>& lines);
    Q_INVOKABLE double segmentWidth(int index, double barWidth) const;

signals:
    void linesChanged();

private:
    QList<ModelBreakdownLineValue> lines_;
};
