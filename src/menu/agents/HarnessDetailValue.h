/*
 * Carries a finished detail card to its view as plain values, with no logic of its own.
 * HarnessDetailModel fills it afresh on each rebuild: enums arrive as ints, and some optional
 * texts as a `has` flag beside the text. The view is told of changes to the value as a whole,
 * through the model's viewChanged, as the single properties have no signals.
 */
#pragma once

#include "menu/agents/HarnessDetailStrategyValue.h"
#include "menu/panel/ModelBreakdownLineValue.h"
#include "menu/panel/ModelBreakdownPartValue.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// An agent's detail card as its view reads it (HarnessDetail's values, the card's width and the
// freshness of the direct spend); the default one is the card of no agent, which shows nothing.
struct HarnessDetailValue {
    // The macro leaves the access at private, so the `public:` before the fields is needed for
    // them to be reachable.
    Q_GADGET
    QML_VALUE_TYPE(harnessDetailValue)
    Q_PROPERTY(QString name MEMBER name)
    // 0 without an agent: the view's own width.
    Q_PROPERTY(double width MEMBER width)
    // HarnessDetail::Header; -1 without an agent.
    Q_PROPERTY(int header MEMBER header)
    Q_PROPERTY(QString headerTotal MEMBER headerTotal)
    Q_PROPERTY(bool through MEMBER through)
    Q_PROPERTY(bool hasThroughValue MEMBER hasThroughValue)
    Q_PROPERTY(QString throughValue MEMBER throughValue)
    Q_PROPERTY(bool throughLoading MEMBER throughLoading)
    // HarnessDetail::Block; -1 without an agent.
    Q_PROPERTY(int block MEMBER block)
    Q_PROPERTY(QString error MEMBER error)
    Q_PROPERTY(QString tokens MEMBER tokens)
    Q_PROPERTY(QString figure MEMBER figure)
    Q_PROPERTY(bool figureIsSavings MEMBER figureIsSavings)
    Q_PROPERTY(QString window MEMBER window)
    Q_PROPERTY(QString caption MEMBER caption)
    Q_PROPERTY(QList<ModelBreakdownLineValue> models MEMBER models)
    Q_PROPERTY(QString modelsTitle MEMBER modelsTitle)
    Q_PROPERTY(bool strategiesShown MEMBER strategiesShown)
    Q_PROPERTY(QList<HarnessDetailStrategyValue> strategies MEMBER strategies)
    Q_PROPERTY(bool hasUnattributed MEMBER hasUnattributed)
    Q_PROPERTY(QString unattributed MEMBER unattributed)
    Q_PROPERTY(bool hasNoStrategies MEMBER hasNoStrategies)
    Q_PROPERTY(QString noStrategies MEMBER noStrategies)
    // HarnessDetail::Direct.
    Q_PROPERTY(int direct MEMBER direct)
    Q_PROPERTY(QString directAmount MEMBER directAmount)
    Q_PROPERTY(QString directWindow MEMBER directWindow)
    Q_PROPERTY(QString directFreshness MEMBER directFreshness)
    Q_PROPERTY(QList<ModelBreakdownPartValue> directParts MEMBER directParts)
    Q_PROPERTY(QList<ModelBreakdownLineValue> directModels MEMBER directModels)
    Q_PROPERTY(bool directEstimated MEMBER directEstimated)

public:
    QString name;
    double width = 0;
    // The enum starts at 0, so -1 cannot be mistaken for one of its states; the same holds for
    // `block`.
    int header = -1;
    QString headerTotal;
    // While hasThroughValue is false, throughValue is empty.
    bool through = false, hasThroughValue = false;
    QString throughValue;
    bool throughLoading = false;
    int block = -1;
    QString error, tokens, figure;
    bool figureIsSavings = false;
    QString window, caption;
    QList<ModelBreakdownLineValue> models;
    // Set for any known agent, even when `models` is empty, so it does not tell whether there are
    // lines.
    QString modelsTitle;
    bool strategiesShown = false;
    QList<HarnessDetailStrategyValue> strategies;
    bool hasUnattributed = false;
    QString unattributed;
    // Not true together with hasUnattributed: the note is written only when there are neither
    // strategies nor an unattributed rest.
    bool hasNoStrategies = false;
    QString noStrategies;
    // 0 is Direct::none, so the default already means no direct side and needs no -1.
    int direct = 0;
    QString directAmount, directWindow, directFreshness;
    // At most one of directParts and directModels has lines: the second is filled only for a
    // source without parts.
    QList<ModelBreakdownPartValue> directParts;
    QList<ModelBreakdownLineValue> directModels;
    bool directEstimated = false;
    // Compares field by field, so a new field is included by itself but its type must be
    // comparable too.
    bool operator==(const HarnessDetailValue&) const = default;
};
