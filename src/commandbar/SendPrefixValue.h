#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// The input row's send prefix as its view reads it: the chat badge of the session being sent
// with its details card, and the recipient's chip.
struct SendPrefixValue {
    Q_GADGET
    QML_VALUE_TYPE(sendPrefixValue)
    Q_PROPERTY(bool shown MEMBER shown)
    Q_PROPERTY(QString harness MEMBER harness)
    Q_PROPERTY(QString shortTitle MEMBER shortTitle)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString facts MEMBER facts)
    Q_PROPERTY(QString summary MEMBER summary)
    Q_PROPERTY(QString accessibleName MEMBER accessibleName)
    // The details card is up.
    Q_PROPERTY(bool detailed MEMBER detailed)
    // Empty before a recipient is chosen.
    Q_PROPERTY(QString chip MEMBER chip)

public:
    bool shown = false;
    QString harness, shortTitle, title, facts, summary, accessibleName;
    bool detailed = false;
    QString chip;
    bool operator==(const SendPrefixValue&) const = default;
};
