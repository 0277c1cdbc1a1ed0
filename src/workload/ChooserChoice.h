#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// One model (or benchmark) a chooser offers, by id and the name it shows.
struct ChooserChoice {
    Q_GADGET
    QML_VALUE_TYPE(chooserChoice)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)

public:
    QString id;
    QString name;
    bool operator==(const ChooserChoice&) const = default;
};
