#pragma once

#include "menu/usage/BudgetCard.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>

// The budget card as its view reads it (BudgetCard's values), typed for QML; the default one is
// the card of no limit.
struct BudgetCardValue {
    Q_GADGET
    QML_VALUE_TYPE(budgetCardValue)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString badge MEMBER badge)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(bool over MEMBER over)
    // -1 without a syncing part.
    Q_PROPERTY(double pendingFraction MEMBER pendingFraction)
    Q_PROPERTY(double settledFraction MEMBER settledFraction)
    Q_PROPERTY(QString dates MEMBER dates)
    Q_PROPERTY(QString amounts MEMBER amounts)
    Q_PROPERTY(QList<BudgetCardRow> rows MEMBER rows)

public:
    QString title, badge, value;
    bool over = false;
    double pendingFraction = -1;
    double settledFraction = 0;
    QString dates, amounts;
    QList<BudgetCardRow> rows;

    static BudgetCardValue of(const BudgetCard& card);
    bool operator==(const BudgetCardValue&) const = default;
};
