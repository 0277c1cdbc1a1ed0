/*
 * Carries an agent's id and name to QML as one value, equal to another only when both match.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// An agent's tile over the key diagram.
struct KeyDiagramAgentValue {
    Q_GADGET
    QML_VALUE_TYPE(keyDiagramAgentValue)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)

public:
    QString id, name;
    bool operator==(const KeyDiagramAgentValue&) const = default;
};
