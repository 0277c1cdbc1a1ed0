/*
 * Copies the card into plain values for QML: a missing badge becomes an empty string, a missing
 * pending fraction -1, since 0 could be a real one.
 */
#include "menu/usage/BudgetCardValue.h"

BudgetCardValue BudgetCardValue::of(const BudgetCard& card) {
    BudgetCardValue v;
    v.title = card.title;
    v.badge = card.badge.value_or(QString());
    v.value = card.value;
    v.over = card.over;
    v.pendingFraction = card.pendingFraction.value_or(-1);
    v.settledFraction = card.settledFraction;
    v.dates = card.dates;
    v.amounts = card.amounts;
    v.rows = QList<BudgetCardRow>(card.rows.begin(), card.rows.end());
    return v;
}
