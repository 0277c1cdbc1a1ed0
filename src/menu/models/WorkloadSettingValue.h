#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// One line of a workload's settings card as its view reads it.
struct WorkloadSettingValue {
    Q_GADGET
    QML_VALUE_TYPE(workloadSettingValue)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString value MEMBER value)

public:
    QString label, value;
    bool operator==(const WorkloadSettingValue&) const = default;
};
