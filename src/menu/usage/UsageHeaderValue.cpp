/*
 * Copies the header into the flat form QML reads: enums become ints, the split and the budget
 * figure shrink to whether they exist, and the derived answers are worked out once. A field added
 * to the value type keeps its default until it is copied here as well.
 */
#include "menu/usage/UsageHeaderValue.h"

#include "menu/usage/UsageHeader.h"

UsageHeaderValue UsageHeaderValue::of(const UsageHeader& h) {
    UsageHeaderValue v;
    v.spentCaption = h.spentCaption;
    v.spentValue = h.spentValue;
    v.spentPlaceholder = h.spentPlaceholder;
    v.chevron = int(h.chevron);
    v.rightCaption = h.rightCaption;
    v.rightValue = h.rightValue;
    v.rightPlaceholder = h.rightPlaceholder;
    v.left = int(h.left.kind);
    v.leftText = h.left.text;
    v.right = int(h.right.kind);
    v.rightText = h.right.text;
    v.rightWarns = h.rightWarns();
    v.tooltip = h.tooltip;
    v.hasSplit = h.split.has_value();
    v.showsSplit = h.showsSplit;
    v.pending = h.pending;
    v.waiting = h.waiting;
    v.figure = h.figure.has_value();
    v.rateOnLeft = h.rateOnLeft;
    v.rateOnRight = h.rateOnRight;
    v.rightRateCard = h.rightRateCard();
    v.rateLoading = h.rateLoading;
    return v;
}
