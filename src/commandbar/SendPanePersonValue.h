#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// A person or channel of the send pane, as its row and the recipient read it.
struct SendPanePersonValue {
    Q_GADGET
    QML_VALUE_TYPE(sendPanePersonValue)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString email MEMBER email)
    Q_PROPERTY(bool channel MEMBER channel)
    // "#" for a channel, else the initials.
    Q_PROPERTY(QString mark MEMBER mark)
    Q_PROPERTY(bool selected MEMBER selected)

public:
    QString id, name, email;
    bool channel = false;
    QString mark;
    bool selected = false;
    bool operator==(const SendPanePersonValue&) const = default;
};
