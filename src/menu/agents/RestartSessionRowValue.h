#pragma once

#include "menu/agents/RestartReasonCardValue.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// One session row of a restart group as its view reads it (RestartSessionRow's values); the
// default one is the row of a session that is gone.
struct RestartSessionRowValue {
    Q_GADGET
    QML_VALUE_TYPE(restartSessionRowValue)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString folder MEMBER folder)
    Q_PROPERTY(QString reason MEMBER reason)
    // RestartSessionRow::Trailing; -1 without a session.
    Q_PROPERTY(int trailing MEMBER trailing)
    Q_PROPERTY(QString trailingText MEMBER trailingText)
    Q_PROPERTY(QString trailingHint MEMBER trailingHint)
    Q_PROPERTY(bool confirming MEMBER confirming)
    Q_PROPERTY(QString linkTitle MEMBER linkTitle)
    Q_PROPERTY(QString linkHint MEMBER linkHint)
    Q_PROPERTY(bool cardShown MEMBER cardShown)
    Q_PROPERTY(bool offersRestart MEMBER offersRestart)
    Q_PROPERTY(bool offersNewWindow MEMBER offersNewWindow)
    Q_PROPERTY(RestartReasonCardValue card MEMBER card)

public:
    QString label, folder, reason;
    int trailing = -1;
    QString trailingText, trailingHint;
    bool confirming = false;
    QString linkTitle, linkHint;
    bool cardShown = false, offersRestart = false, offersNewWindow = false;
    RestartReasonCardValue card;
    bool operator==(const RestartSessionRowValue&) const = default;
};
