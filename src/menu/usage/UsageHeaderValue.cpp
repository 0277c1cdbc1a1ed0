#include "menu/usage/UsageHeaderValue.h"

#include "menu/usage/UsageHeader.h"

namespace {

QString chevronName(UsageHeader::Chevron chevron) {
    switch (chevron) {
    case UsageHeader::Chevron::none:
        return {};
    case UsageHeader::Chevron::collapsed:
        return QStringLiteral("collapsed");
    case UsageHeader::Chevron::expanded:
        return QStringLiteral("expanded");
    }
    return {};
}

QString lineName(UsageHeader::Line line) {
    switch (line) {
    case UsageHeader::Line::placeholder:
        return QStringLiteral("placeholder");
    case UsageHeader::Line::saved:
        return QStringLiteral("saved");
    case UsageHeader::Line::average:
        return QStringLiteral("average");
    case UsageHeader::Line::budget:
        return QStringLiteral("budget");
    case UsageHeader::Line::balance:
        return QStringLiteral("balance");
    case UsageHeader::Line::cacheHit:
        return QStringLiteral("cacheHit");
    case UsageHeader::Line::perDay:
        return QStringLiteral("perDay");
    case UsageHeader::Line::dash:
        return QStringLiteral("dash");
    }
    return {};
}

} // namespace

UsageHeaderValue UsageHeaderValue::of(const UsageHeader& h) {
    UsageHeaderValue v;
    v.spentCaption = h.spentCaption;
    v.spentValue = h.spentValue;
    v.spentPlaceholder = h.spentPlaceholder;
    v.chevron = chevronName(h.chevron);
    v.rightCaption = h.rightCaption;
    v.rightValue = h.rightValue;
    v.rightPlaceholder = h.rightPlaceholder;
    v.left = lineName(h.left.kind);
    v.leftText = h.left.text;
    v.right = lineName(h.right.kind);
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
