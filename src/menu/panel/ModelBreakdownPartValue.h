#pragma once

#include "menu/panel/ModelBreakdownLineValue.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// One part of a spend as a detail card reads it: its name, its amount and its models' lines.
struct ModelBreakdownPartValue {
    Q_GADGET
    QML_VALUE_TYPE(modelBreakdownPartValue)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString amount MEMBER amount)
    Q_PROPERTY(QList<ModelBreakdownLineValue> lines MEMBER lines)

public:
    QString name, amount;
    QList<ModelBreakdownLineValue> lines;
    bool operator==(const ModelBreakdownPartValue&) const = default;
};
