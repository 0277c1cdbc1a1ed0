#pragma once

#include <QQuickPaintedItem>
#include <QtQmlIntegration/qqmlintegration.h>

// The status item's fill gauge in white, as the mock menu bar shows it when the status display
// is the mark alone; used and budget of 0 or less mean none.
class StatusGaugeImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double used READ used WRITE setUsed NOTIFY changed)
    Q_PROPERTY(double budget READ budget WRITE setBudget NOTIFY changed)
    Q_PROPERTY(bool hasFigures READ hasFigures WRITE setHasFigures NOTIFY changed)

public:
    explicit StatusGaugeImage(QQuickItem* parent = nullptr);
    double used() const { return used_; }
    void setUsed(double used);
    double budget() const { return budget_; }
    void setBudget(double budget);
    bool hasFigures() const { return hasFigures_; }
    void setHasFigures(bool on);
    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    double used_ = 0;
    double budget_ = 0;
    bool hasFigures_ = false;
};
