/*
 * Turns one set of inputs into a finished header in a single pass, keeping no state between calls.
 * The order of the steps matters: the budget and right-hand figures come first, then the pending
 * and waiting flags, then the rate switches that read them, and last the two secondary lines,
 * where the first matching case wins. A dash stands in where a figure is absent.
 */
#include "menu/usage/UsageHeader.h"

#include "usage/HeaderBalance.h"
#include "usage/NumberFormat.h"
#include "usage/SpendComparison.h"
#include "usage/TokenRate.h"

#include <cmath>

namespace {

const QString dash = QStringLiteral("\u2014");

struct RightFigure {
    QString caption;
    QString value;
    std::optional<QString> detail;
    bool showsTokens = false;
};

// Picks the big right-hand figure by precedence: unsettled, limit, today, then any other range. A
// limit therefore wins over today's balance, and without a total spend it shows a dash, because
// `make` then builds no figure.
RightFigure rightFigure(const UsageHeader::Inputs& in, const std::optional<BudgetFigure>& figure,
                        const QDateTime& now, const Calendar& calendar, const QLocale& locale) {
    if (!in.settled)
        return {QStringLiteral("Tokens"), dash, std::nullopt, false};
    if (in.limit)
        return {QStringLiteral("Limit"), figure ? figure->value : dash, std::nullopt, false};
    if (in.range == HistoryRange::today()) {
        const HeaderBalance balance(in.usage, in.outsideTokens, locale);
        return {balance.label, balance.value, balance.detail,
                balance.mode == HeaderBalance::Mode::tokens};
    }
    // The test is for presence, so a total of 0 is still formatted as a number.
    return {in.range.tokensLabel(now, calendar),
            in.totalTokens ? Wire::compactCount(in.totalTokens, locale) : dash, std::nullopt, true};
}

// Spend divided by the window's days: 42 over 7 days gives 6 a day. With a single day the average
// would only repeat the total, so it takes at least two.
std::optional<QString> perDay(const UsageHeader::Inputs& in, const QDateTime& now,
                              const Calendar& calendar, const QLocale& locale) {
    if (!in.totalSpend || in.range == HistoryRange::today())
        return std::nullopt;
    const double spent = *in.totalSpend;
    const int days = in.range.days(now, calendar);
    if (!std::isfinite(spent) || spent <= 0 || days < 2)
        return std::nullopt;
    return Wire::money(spent / days, locale) + QStringLiteral(" / day");
}

} // namespace

UsageHeader UsageHeader::make(const Inputs& in, const QDateTime& now, const Calendar& calendar,
                              const QLocale& locale) {
    UsageHeader h;
    if (in.limit && in.totalSpend)
        h.figure = BudgetFigure::make(*in.limit, in.range, *in.totalSpend, in.pendingSync, now,
                                      calendar, locale);

    const RightFigure right = rightFigure(in, h.figure, now, calendar, locale);
    h.rightCaption = right.caption;
    h.rightValue = right.value;
    h.balanceDetail = right.detail;
    h.rightShowsTokens = right.showsTokens;

    const SpendComparison comparison(in.usage ? in.usage->spend() : std::nullopt,
                                     in.usage ? in.usage->savings() : std::nullopt);
    h.meaningfulSavings = comparison.showsMeaningfulSavings();
    if (in.usage)
        h.split = CostSplit::make(in.usage->summary, in.outsideAmount);
    h.spentValue = in.usage ? Wire::money(in.totalSpend, locale) : dash;
    h.coverage = in.coverage;
    // A failed range also ends the pending state, so the header then shows dashes instead of
    // loading for good.
    h.pending = !(in.settled && (in.usage || in.rangeFailed));
    h.waiting = h.pending || in.spendLoading || in.headerStale;
    if (in.usage)
        h.rate = estimatedTokenRate(*in.usage, locale);
    h.tokensStale = h.pending || in.usageStale;
    // The average goes right only when meaningful savings claim the left line and the right side
    // has no limit to report.
    h.rateOnRight = !in.limit && h.rightShowsTokens && h.meaningfulSavings && h.rate;
    // An open left card keeps this on even when the average sits on the right, so a refresh does
    // not take the card away while it shows.
    h.rateOnLeft = (in.rateHoverShowing || !h.rateOnRight) && (h.rate || h.tokensStale);
    h.rateLoading = h.tokensStale || !h.rate;
    h.averagePerDay = perDay(in, now, calendar, locale);
    if (in.settled) {
        h.spentCaption = in.range.spentLabel(now, calendar);
        if (in.coverage == Coverage::partial)
            h.spentCaption += QStringLiteral(" \u00b7 partial");
    } else {
        h.spentCaption = QStringLiteral("Spent");
    }
    if (h.split && !h.waiting)
        h.chevron = in.splitOpen ? Chevron::Expanded : Chevron::Collapsed;

    h.spentPlaceholder = h.waiting;
    // A limit or token figure can still change while spend loads or cached figures show, so it
    // waits for both; today's balance only has to be in.
    h.rightPlaceholder = in.limit || h.rightShowsTokens ? h.waiting : h.pending;

    if (h.pending)
        h.left = {Line::Placeholder, dash};
    else if (h.meaningfulSavings && comparison.savings)
        h.left = {Line::Saved, QStringLiteral("Saved ") + Wire::money(comparison.savings, locale)};
    else if (h.rate)
        h.left = {Line::Average, QStringLiteral("Avg ") + *h.rate};
    else
        h.left = {Line::Dash, dash};

    // The same condition as `rightPlaceholder`, since waiting includes pending, so bar and
    // placeholder line come and go together. With a limit but no figure none of the later cases
    // can match, and the line ends as a dash.
    if (h.pending || (h.waiting && (in.limit || h.rightShowsTokens)))
        h.right = {Line::Placeholder, dash};
    else if (in.limit && h.figure)
        h.right = {Line::Budget, h.figure->detail};
    else if (h.rateOnRight)
        h.right = {Line::Average, QStringLiteral("Avg ") + *h.rate};
    else if (h.balanceDetail)
        h.right = {Line::Balance, *h.balanceDetail};
    else if (auto cached =
                 h.rightShowsTokens && in.usage ? in.usage->cacheHitLabel(locale) : std::nullopt)
        h.right = {Line::CacheHit, *cached};
    else if (h.rightShowsTokens && h.averagePerDay)
        h.right = {Line::PerDay, *h.averagePerDay};
    else
        h.right = {Line::Dash, dash};

    if (in.coverage == Coverage::partial)
        h.tooltip = QStringLiteral("AI spend outside Corvane couldn't load for this whole window, "
                                   "so this leaves some of it out.");
    else if (h.split)
        h.tooltip = QStringLiteral("Where this cost came from");
    h.showsSplit = h.split && in.splitOpen && !h.waiting;
    return h;
}
