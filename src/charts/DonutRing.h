#pragma once

#include "ui/Follow.h"

#include <QQuickPaintedItem>
#include <QVariantAnimation>
#include <QtQmlIntegration/qqmlintegration.h>
#include <vector>

class HistoryDonutModel;
Q_MOC_INCLUDE("charts/HistoryDonutModel.h")

// The donut's ring in its 120-point frame: the grey track, 14 points wide on a 100-point circle,
// and the segments over it, the ones out of focus at 0.3 while a row is hovered or pinned. A
// change of focus eases out over 0.12 s.
class DonutRing : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(HistoryDonutModel* rules READ rules WRITE setRules NOTIFY rulesChanged)

public:
    explicit DonutRing(QQuickItem* parent = nullptr);

    HistoryDonutModel* rules() const { return rules_; }
    void setRules(HistoryDonutModel* rules);
    // Each segment's opacity as drawn now.
    const std::vector<double>& opacities() const { return shown_; }
    void paint(QPainter* painter) override;

signals:
    void rulesChanged();

private:
    std::vector<double> targets() const;
    void refocus();

    Follow<HistoryDonutModel> rules_{this};
    std::vector<double> from_;
    std::vector<double> to_;
    std::vector<double> shown_;
    QVariantAnimation fade_;
};
