#pragma once

#include "menu/agents/RestartReasonCardValue.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// The restart control of one desktop app as its view reads it (RestartAppControl's values and
// the app's name); the default one is the control of an app that is gone.
struct RestartAppControlValue {
    Q_GADGET
    QML_VALUE_TYPE(restartAppControlValue)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(bool confirming MEMBER confirming)
    Q_PROPERTY(bool restarting MEMBER restarting)
    Q_PROPERTY(bool cardShown MEMBER cardShown)
    Q_PROPERTY(QString linkTitle MEMBER linkTitle)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString hint MEMBER hint)
    Q_PROPERTY(RestartReasonCardValue card MEMBER card)

public:
    QString name;
    bool confirming = false, restarting = false, cardShown = false;
    QString linkTitle, label, hint;
    RestartReasonCardValue card;
    bool operator==(const RestartAppControlValue&) const = default;
};
