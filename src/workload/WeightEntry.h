#pragma once

#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// One weighted benchmark: its id, the name it shows and its weight in percent.
struct WeightEntry {
    Q_GADGET
    QML_VALUE_TYPE(weightEntry)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(int value MEMBER value)

public:
    QString id;
    QString name;
    int value = 0;
    bool operator==(const WeightEntry&) const = default;
};
