#pragma once

#include "menu/agents/ClaudeCheckTargetValue.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// One agent row as its view reads it: CleanHarnessRow's values and the agent's name and state.
// The default one is the row of an agent that is not listed, which the view hides.
struct CleanHarnessRowValue {
    Q_GADGET
    QML_VALUE_TYPE(cleanHarnessRowValue)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString rowName MEMBER rowName)
    Q_PROPERTY(bool installed MEMBER installed)
    Q_PROPERTY(bool connected MEMBER connected)
    Q_PROPERTY(bool split MEMBER split)
    Q_PROPERTY(bool confirming MEMBER confirming)
    Q_PROPERTY(bool enabled MEMBER enabled)
    Q_PROPERTY(bool clickable MEMBER clickable)
    Q_PROPERTY(QString tileTooltip MEMBER tileTooltip)
    Q_PROPERTY(QString tileLabel MEMBER tileLabel)
    Q_PROPERTY(QString backgroundLabel MEMBER backgroundLabel)
    Q_PROPERTY(QString accessibilityValue MEMBER accessibilityValue)
    // Empty: no badge.
    Q_PROPERTY(QString nameBadge MEMBER nameBadge)
    Q_PROPERTY(bool showsInlineRestart MEMBER showsInlineRestart)
    // CleanHarnessRow::SecondLine; -1 without an agent.
    Q_PROPERTY(int secondLine MEMBER secondLine)
    Q_PROPERTY(QString secondText MEMBER secondText)
    Q_PROPERTY(bool secondPadded MEMBER secondPadded)
    Q_PROPERTY(double modelWidth MEMBER modelWidth)
    Q_PROPERTY(QString modelTooltip MEMBER modelTooltip)
    // CleanHarnessRow::Trailing.
    Q_PROPERTY(int trailing MEMBER trailing)
    Q_PROPERTY(QString question MEMBER question)
    Q_PROPERTY(QString checkLabel MEMBER checkLabel)
    Q_PROPERTY(bool checkHighlighted MEMBER checkHighlighted)
    Q_PROPERTY(bool cancelHighlighted MEMBER cancelHighlighted)
    // Empty: no wish to show.
    Q_PROPERTY(QString wishText MEMBER wishText)
    Q_PROPERTY(QString spendText MEMBER spendText)
    Q_PROPERTY(QString spendLabel MEMBER spendLabel)
    // CleanHarnessRow::Below; -1 without an agent.
    Q_PROPERTY(int below MEMBER below)
    Q_PROPERTY(QString belowText MEMBER belowText)
    Q_PROPERTY(bool loading MEMBER loading)
    // The two targets while a split row confirms; else none.
    Q_PROPERTY(QList<ClaudeCheckTargetValue> targets MEMBER targets)

public:
    QString name, rowName;
    bool installed = false, connected = false, split = false, confirming = false;
    bool enabled = false, clickable = false;
    QString tileTooltip, tileLabel, backgroundLabel, accessibilityValue, nameBadge;
    bool showsInlineRestart = false;
    int secondLine = -1;
    QString secondText;
    bool secondPadded = false;
    double modelWidth = 0;
    QString modelTooltip;
    int trailing = 0;
    QString question, checkLabel;
    bool checkHighlighted = false, cancelHighlighted = false;
    QString wishText, spendText, spendLabel;
    int below = -1;
    QString belowText;
    bool loading = false;
    QList<ClaudeCheckTargetValue> targets;
    bool operator==(const CleanHarnessRowValue&) const = default;
};
