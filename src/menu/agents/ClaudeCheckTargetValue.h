#pragma once

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// One switch target of the Claude row's confirmation as its view reads it: the target's label
// and id and its look (ClaudeCheckRow's values).
struct ClaudeCheckTargetValue {
    Q_GADGET
    QML_VALUE_TYPE(claudeCheckTargetValue)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(bool lit MEMBER lit)
    Q_PROPERTY(bool labelWhite MEMBER labelWhite)
    Q_PROPERTY(double pillFill MEMBER pillFill)
    Q_PROPERTY(bool pending MEMBER pending)
    Q_PROPERTY(bool boxAccent MEMBER boxAccent)
    // ClaudeCheckRow::Mark.
    Q_PROPERTY(int mark MEMBER mark)
    Q_PROPERTY(bool disabled MEMBER disabled)
    Q_PROPERTY(QString accessibilityValue MEMBER accessibilityValue)
    Q_PROPERTY(QString tooltip MEMBER tooltip)

public:
    QString label, id;
    bool lit = false, labelWhite = false;
    double pillFill = 0.06;
    bool pending = false, boxAccent = false;
    int mark = 0;
    bool disabled = false;
    QString accessibilityValue, tooltip;
    bool operator==(const ClaudeCheckTargetValue&) const = default;
};
