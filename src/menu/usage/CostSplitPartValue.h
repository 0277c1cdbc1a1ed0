#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// One line of the header's cost split as its view reads it: a part with its amount, share and
// colour, or the last line's note on shared keys that are not counted.
struct CostSplitPartValue {
    Q_GADGET
    QML_VALUE_TYPE(costSplitPartValue)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString amount MEMBER amount)
    Q_PROPERTY(QString share MEMBER share)
    Q_PROPERTY(double fraction MEMBER fraction)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(bool note MEMBER note)

public:
    QString id, label, amount, share;
    double fraction = 0;
    QColor color;
    bool note = false;
    bool operator==(const CostSplitPartValue&) const = default;
};
