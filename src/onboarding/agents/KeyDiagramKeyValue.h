#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// The key under an agent in the key diagram: the saved key or a new one.
struct KeyDiagramKeyValue {
    Q_GADGET
    QML_VALUE_TYPE(keyDiagramKeyValue)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(bool saved MEMBER saved)
    Q_PROPERTY(QString label MEMBER label)

public:
    QString id;
    bool saved = false;
    QString label;
    bool operator==(const KeyDiagramKeyValue&) const = default;
};
