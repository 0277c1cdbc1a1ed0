#pragma once

#include "commandbar/SendPanePersonValue.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// The send chat pane as its view reads it (SendChatPaneRules' pane, typed for QML); the default
// one, with no content, is no draft.
struct SendPaneValue {
    Q_GADGET
    QML_VALUE_TYPE(sendPaneValue)
    // "people", "recipient", "hint", "outcome", or "" without a draft.
    Q_PROPERTY(QString content MEMBER content)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QList<SendPanePersonValue> rows MEMBER rows)
    Q_PROPERTY(bool dimmed MEMBER dimmed)
    Q_PROPERTY(QString hint MEMBER hint)
    Q_PROPERTY(bool warning MEMBER warning)
    // "", "working", "sent" or "failed".
    Q_PROPERTY(QString mark MEMBER mark)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString detail MEMBER detail)
    Q_PROPERTY(bool hasRecipient MEMBER hasRecipient)
    Q_PROPERTY(SendPanePersonValue recipient MEMBER recipient)
    Q_PROPERTY(QString explanation MEMBER explanation)
    Q_PROPERTY(QString privateNote MEMBER privateNote)

public:
    QString content, label;
    QList<SendPanePersonValue> rows;
    bool dimmed = false;
    QString hint;
    bool warning = false;
    QString mark, title, detail;
    bool hasRecipient = false;
    SendPanePersonValue recipient;
    QString explanation, privateNote;
    bool operator==(const SendPaneValue&) const = default;
};
