#include "menu/usage/BudgetCardValue.h"

BudgetCardValue BudgetCardValue::of(const BudgetCard& card) {
    static const char* kinds[] = {"value", "title", "spent", "separator", "note"};
    BudgetCardValue v;
    v.title = card.title;
    v.badge = card.badge.value_or(QString());
    v.value = card.value;
    v.over = card.over;
    v.pendingFraction = card.pendingFraction.value_or(-1);
    v.settledFraction = card.settledFraction;
    v.dates = card.dates;
    v.amounts = card.amounts;
    for (const BudgetCard::Row& row : card.rows) {
        BudgetCardRowValue r;
        r.kind = QString::fromLatin1(kinds[int(row.kind)]);
        r.label = row.label;
        r.value = row.value;
        r.warning = row.warning;
        r.syncNote = row.syncNote.value_or(QString());
        v.rows.append(r);
    }
    return v;
}
