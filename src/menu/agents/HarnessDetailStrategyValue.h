#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// One line of an agent's savings by strategy as the detail card reads it.
struct HarnessDetailStrategyValue {
    Q_GADGET
    QML_VALUE_TYPE(harnessDetailStrategyValue)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString amount MEMBER amount)
    // Empty without a positive time saved.
    Q_PROPERTY(QString time MEMBER time)

public:
    QString id, label, amount, time;
    bool operator==(const HarnessDetailStrategyValue&) const = default;
};
