#pragma once

#include "menu/agents/RestartReasonCard.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// The hover card of a restart link as its view reads it: the card's title, when the settings
// changed, why a restart is needed and what it does.
struct RestartReasonCardValue {
    Q_GADGET
    QML_VALUE_TYPE(restartReasonCardValue)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString when MEMBER when)
    Q_PROPERTY(QString reason MEMBER reason)
    Q_PROPERTY(QString effect MEMBER effect)

public:
    QString title, when, reason, effect;
    static RestartReasonCardValue of(const RestartReasonCard& card) {
        return {RestartReasonCard::title, card.when, card.reason, card.effect};
    }
    bool operator==(const RestartReasonCardValue&) const = default;
};
