#pragma once

#include "menu/usage/UsageHeader.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// The usage header as its view reads it: UsageHeader's figures with its choices named, typed
// so that a misspelt name is a lint error in QML, not `undefined`.
struct UsageHeaderValue {
    Q_GADGET
    QML_VALUE_TYPE(usageHeaderValue)
    Q_PROPERTY(QString spentCaption MEMBER spentCaption)
    Q_PROPERTY(QString spentValue MEMBER spentValue)
    Q_PROPERTY(bool spentPlaceholder MEMBER spentPlaceholder)
    // A UsageHeaderKinds.Chevron; the enums cross as int, as QML's compiled bindings read a
    // value type's enum properties only so.
    Q_PROPERTY(int chevron MEMBER chevron)
    Q_PROPERTY(QString rightCaption MEMBER rightCaption)
    Q_PROPERTY(QString rightValue MEMBER rightValue)
    Q_PROPERTY(bool rightPlaceholder MEMBER rightPlaceholder)
    // The lines under the figures, UsageHeaderKinds.Line each.
    Q_PROPERTY(int left MEMBER left)
    Q_PROPERTY(QString leftText MEMBER leftText)
    Q_PROPERTY(int right MEMBER right)
    Q_PROPERTY(QString rightText MEMBER rightText)
    Q_PROPERTY(bool rightWarns MEMBER rightWarns)
    Q_PROPERTY(QString tooltip MEMBER tooltip)
    Q_PROPERTY(bool hasSplit MEMBER hasSplit)
    Q_PROPERTY(bool showsSplit MEMBER showsSplit)
    Q_PROPERTY(bool pending MEMBER pending)
    Q_PROPERTY(bool waiting MEMBER waiting)
    Q_PROPERTY(bool figure MEMBER figure)
    Q_PROPERTY(bool rateOnLeft MEMBER rateOnLeft)
    Q_PROPERTY(bool rateOnRight MEMBER rateOnRight)
    Q_PROPERTY(bool rightRateCard MEMBER rightRateCard)
    Q_PROPERTY(bool rateLoading MEMBER rateLoading)

public:
    QString spentCaption, spentValue;
    bool spentPlaceholder = true;
    int chevron = int(UsageHeaderKinds::Chevron::None);
    QString rightCaption, rightValue;
    bool rightPlaceholder = true;
    int left = int(UsageHeaderKinds::Line::Dash);
    QString leftText;
    int right = int(UsageHeaderKinds::Line::Dash);
    QString rightText;
    bool rightWarns = false;
    QString tooltip;
    bool hasSplit = false, showsSplit = false, pending = true, waiting = true, figure = false;
    bool rateOnLeft = false, rateOnRight = false, rightRateCard = false, rateLoading = true;

    static UsageHeaderValue of(const UsageHeader& header);
    bool operator==(const UsageHeaderValue&) const = default;
};
