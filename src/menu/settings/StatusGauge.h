#pragma once

#include <QQuickPaintedItem>
#include <QtQmlIntegration/qqmlintegration.h>

// The status item's gauge (the mark filled by the share of the spend limit used), drawn in
// white at the centre of the item: the settings card's preview of the "Pelm fill" display.
// `used` and `budget` count only while `limited`.
class StatusGauge : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool limited READ limited WRITE setLimited NOTIFY valuesChanged)
    Q_PROPERTY(double used READ used WRITE setUsed NOTIFY valuesChanged)
    Q_PROPERTY(double budget READ budget WRITE setBudget NOTIFY valuesChanged)

public:
    explicit StatusGauge(QQuickItem* parent = nullptr);

    bool limited() const { return limited_; }
    double used() const { return used_; }
    double budget() const { return budget_; }
    void setLimited(bool limited);
    void setUsed(double value);
    void setBudget(double value);

    void paint(QPainter* painter) override;

signals:
    void valuesChanged();

private:
    bool limited_ = false;
    double used_ = 0;
    double budget_ = 0;
};
