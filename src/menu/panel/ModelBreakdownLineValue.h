#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// One model's line of a detail card's breakdown as its view reads it.
struct ModelBreakdownLineValue {
    Q_GADGET
    QML_VALUE_TYPE(modelBreakdownLineValue)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString amount MEMBER amount)
    // Of the whole breakdown, 0 to 1.
    Q_PROPERTY(double share MEMBER share)
    Q_PROPERTY(QString percent MEMBER percent)
    Q_PROPERTY(QColor color MEMBER color)

public:
    QString id, label, amount;
    double share = 0;
    QString percent;
    QColor color;
    bool operator==(const ModelBreakdownLineValue&) const = default;
};
