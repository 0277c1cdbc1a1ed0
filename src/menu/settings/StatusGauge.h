#pragma once

#include <QQuickPaintedItem>
#include <QVariant>
#include <QtQmlIntegration/qqmlintegration.h>

// The status item's gauge (the mark filled by the share of the spend limit used), drawn in
// white at the centre of the item: the settings card's preview of the "Pelm fill" display.
// `used` and `budget` are numbers, or undefined without a limit.
class StatusGauge : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant used READ used WRITE setUsed NOTIFY valuesChanged)
    Q_PROPERTY(QVariant budget READ budget WRITE setBudget NOTIFY valuesChanged)

public:
    explicit StatusGauge(QQuickItem* parent = nullptr);

    QVariant used() const { return used_; }
    QVariant budget() const { return budget_; }
    void setUsed(const QVariant& value);
    void setBudget(const QVariant& value);

    void paint(QPainter* painter) override;

signals:
    void valuesChanged();

private:
    QVariant used_;
    QVariant budget_;
};
