#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// One turn of the previewed session, as a chat bubble reads it: the person's or the agent's, its
// text styled with the matched words.
struct SessionTurnValue {
    Q_GADGET
    QML_VALUE_TYPE(sessionTurnValue)
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(bool person MEMBER person)
    Q_PROPERTY(QString text MEMBER text)

public:
    int id = 0;
    bool person = false;
    QString text;
    bool operator==(const SessionTurnValue&) const = default;
};
