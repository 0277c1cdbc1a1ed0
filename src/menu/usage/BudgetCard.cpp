/*
 * Turns a limit, its budget figure and a moment in time into the texts, bar fractions and rows of
 * the hover card. make first settles the limit's period and the window's bounds, fills the head
 * and the bar, then builds the rows on one of two paths. An enforced budget gets a single block
 * against its share and returns early; any other gets a block for the limit's own period, if there
 * is one, and then one for the target. Both paths leave the forecast to paceRows, which words what
 * pace computes.
 */
#include "menu/usage/BudgetCard.h"

#include <algorithm>

namespace {

using Row = BudgetCard::Row;

Row valueRow(const QString& label, const QString& value, bool warning = false) {
    return {Row::Kind::Value, label, value, warning, std::nullopt};
}

Row titleRow(const QString& label, const QString& detail) {
    return {Row::Kind::Title, label, detail, false, std::nullopt};
}

// The amount already contains the pending part, so the note adds nothing to it. With 0.99 pending
// the row has no note.
Row spentRow(double amount, double pending, bool warning, const QLocale& locale) {
    Row row{Row::Kind::Spent, QStringLiteral("Spent"), budgetDollars(amount, locale), warning,
            std::nullopt};
    if (pending >= 1)
        row.syncNote = QStringLiteral("Includes ~") + budgetDollars(pending, locale) +
                       QStringLiteral(" syncing from Corvane");
    return row;
}

Row separator() {
    return {Row::Kind::Separator, {}, {}, false, std::nullopt};
}

// A period's end is the first instant of the next one. One second earlier keeps the date on the
// last day: an end of Jul 1, 00:00 shows as Jun 30.
QDateTime lastSecond(const LimitPeriod::Interval& period) {
    return period.end.addSecs(-1);
}

void paceRows(std::vector<Row>& rows, const SpendProgress& limit,
              const LimitPeriod::Interval& period, const QDateTime& now, const Calendar& utc,
              const QLocale& locale) {
    const BudgetCard::Pace pace = BudgetCard::pace(limit, period, now, locale);
    if (pace.projected)
        rows.push_back(valueRow(QStringLiteral("At this pace"),
                                QStringLiteral("~") + budgetDollars(*pace.projected, locale),
                                *pace.projected > limit.amount));
    if (pace.reaches)
        rows.push_back(valueRow(QStringLiteral("Reaches limit"), *pace.reaches, true));
    rows.push_back(valueRow(QStringLiteral("Resets"), BudgetCard::dayStyle(period.end, utc)));
}

} // namespace

QString BudgetCard::limitLabel(const SpendProgress& limit) {
    if (!limit.interval)
        return QStringLiteral("Limit");
    return limit.interval->left(1).toUpper() + limit.interval->mid(1) + QStringLiteral(" limit");
}

QString BudgetCard::dayStyle(const QDateTime& instant, const Calendar& calendar) {
    return calendar.locale.toString(calendar.dayOf(instant), QStringLiteral("MMM d"));
}

QString BudgetCard::span(const QDateTime& first, const QDateTime& last, const Calendar& calendar,
                         const QDateTime& now) {
    const QDate a = calendar.dayOf(first);
    const QDate b = calendar.dayOf(last);
    if (a == b)
        return a == calendar.dayOf(now) ? QStringLiteral("Today, ") + dayStyle(first, calendar)
                                        : dayStyle(first, calendar);
    // The year is compared too because no form prints it: the same month of two different years
    // must not shrink to a few days of one month.
    if (a.year() == b.year() && a.month() == b.month())
        return dayStyle(first, calendar) + QStringLiteral("\u2013") +
               calendar.locale.toString(b.day());
    return dayStyle(first, calendar) + QStringLiteral(" \u2013 ") + dayStyle(last, calendar);
}

BudgetCard::Pace BudgetCard::pace(const SpendProgress& limit, const LimitPeriod::Interval& period,
                                  const QDateTime& now, const QLocale& locale) {
    // Comes first, so a limit of zero counts as reached even with nothing spent.
    if (limit.spent >= limit.amount)
        return {std::nullopt, QStringLiteral("Reached")};
    const double elapsed = double(period.start.msecsTo(now)) / 1000.0;
    // Within the first hour the rate would rest on too little time. Leaving here without spend
    // also keeps the rate above zero for the division further down.
    if (limit.spent <= 0 || elapsed < 3600)
        return {};
    const double rate = limit.spent / elapsed;
    Pace result;
    // With 300 spent in the first 10 of 30 days, the rate of 30 a day projects 900.
    result.projected = rate * double(period.start.msecsTo(period.end)) / 1000.0;
    // Reached before the end: (amount − spent) / rate < the seconds left, without the division.
    const double left = double(now.msecsTo(period.end)) / 1000.0;
    // The comparison is strict. 300 spent in 10 of 30 days against a limit of 600 gives 3000 <
    // 6000 in days, so the limit is reached 10 days from now; against 900 both sides are 6000, the
    // limit is met just at the end, and no day is named.
    if ((limit.amount - limit.spent) * elapsed < left * limit.spent) {
        const QDateTime reach = now.addMSecs(qint64((limit.amount - limit.spent) / rate * 1000.0));
        Calendar utc = Calendar::utc();
        utc.locale = locale;
        result.reaches = QStringLiteral("~") + dayStyle(reach, utc);
    }
    return result;
}

BudgetCard BudgetCard::make(const SpendProgress& limit, const BudgetFigure& budget,
                            double periodPendingSync, const HistoryRange& range,
                            const QDateTime& now, const Calendar& calendar, const QLocale& locale) {
    Calendar cal = calendar;
    cal.firstDayOfWeek = Qt::Monday;
    // Copied after the first weekday is set, so both calendars cut weeks alike and differ only in
    // their zone.
    Calendar utc = cal;
    utc.timeZone = QTimeZone::utc();

    std::optional<LimitPeriod::Interval> period;
    if (const auto unit = limit.unit())
        period = LimitPeriod::containing(*unit, now, utc);
    const HistoryRange::Bounds bounds = range.bounds(now, cal);
    const bool showsPeriod = budget.enforced && BudgetFigure::inLimitPeriod(limit, range, now, cal);

    BudgetCard card;
    card.title = limit.name.value_or(QStringLiteral("Limit"));
    if (limit.blocks)
        card.badge = *limit.blocks ? QStringLiteral("Hard limit") : QStringLiteral("Soft limit");

    const double share = budget.share;
    const double used = std::max(budget.used, 0.0);
    // A share of zero gives an empty bar instead of a division by zero.
    const double fraction = share > 0 ? used / share : 0;
    const double settled = share > 0 ? std::max(budget.used - budget.pendingSync, 0.0) / share : 0;
    const double remaining = share - used;
    card.value = budget.value;
    // Taken from the fraction before the bar's values are capped at 1, which would hide the
    // excess.
    card.over = fraction > 1;
    // The pending fraction spans all of the used amount, not just the syncing part: 80 used of 100
    // with 30 pending gives 0.8 here and 0.5 settled.
    if (budget.pendingSync >= 1)
        card.pendingFraction = std::min(fraction, 1.0);
    card.settledFraction = std::min(settled, 1.0);

    card.dates = showsPeriod && period ? span(period->start, lastSecond(*period), utc, now)
                                       : span(bounds.first, bounds.last, cal, now);
    card.amounts = budgetDollars(used, locale) + QStringLiteral(" / ") +
                   (budget.enforced ? QString() : QStringLiteral("~")) +
                   budgetDollars(share, locale);

    std::vector<Row>& rows = card.rows;
    if (budget.enforced) {
        rows.push_back(valueRow(QStringLiteral("Limit"), budgetDollars(share, locale)));
        rows.push_back(spentRow(budget.used, budget.pendingSync, false, locale));
        if (remaining >= 0)
            rows.push_back(valueRow(QStringLiteral("Left"), budgetDollars(remaining, locale)));
        else
            rows.push_back(
                valueRow(QStringLiteral("Over"), budgetDollars(-remaining, locale), true));
        // The forecast describes the limit's current period, so it is left out when the window
        // shown is not that period.
        if (showsPeriod && period) {
            rows.push_back(separator());
            paceRows(rows, limit, *period, now, utc, locale);
        }
        return card;
    }
    if (period) {
        rows.push_back(
            titleRow(limitLabel(limit), span(period->start, lastSecond(*period), utc, now)));
        rows.push_back(valueRow(QStringLiteral("Limit"), budgetDollars(limit.amount, locale)));
        // The warning sits on this row because the block has no row for what is left or over; the
        // enforced block passes false and warns on its "Over" row.
        rows.push_back(
            spentRow(limit.spent, periodPendingSync, limit.spent > limit.amount, locale));
        paceRows(rows, limit, *period, now, utc, locale);
        rows.push_back(separator());
    }
    // On this path showsPeriod is false, so the dates are the window's own days and not the limit
    // period's.
    rows.push_back(titleRow(QStringLiteral("Target"), card.dates));
    rows.push_back(
        valueRow(QStringLiteral("Target"), QStringLiteral("~") + budgetDollars(share, locale)));
    rows.push_back(valueRow(QStringLiteral("Spent"), budgetDollars(budget.used, locale)));
    if (remaining >= 0)
        rows.push_back(valueRow(QStringLiteral("Left"), budgetDollars(remaining, locale)));
    else
        rows.push_back(
            valueRow(QStringLiteral("Over target"), budgetDollars(-remaining, locale), true));
    if (limit.unit())
        rows.push_back({Row::Kind::Note,
                        QStringLiteral("The ") + limitLabel(limit).toLower() +
                            QStringLiteral(" split evenly by day"),
                        {},
                        false,
                        std::nullopt});
    return card;
}
