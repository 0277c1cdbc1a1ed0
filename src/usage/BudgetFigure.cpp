/*
 * Sets the spending of a chosen window against a limit, as numbers and as short texts. make asks
 * the limit for the window's share, lets inLimitPeriod decide whether the limit's own spend or the
 * caller's figure counts as used, and formats the result through budgetDollars.
 */
#include "usage/BudgetFigure.h"

#include "usage/NumberFormat.h"

#include <algorithm>
#include <cmath>

QString budgetDollars(double amount, const QLocale& locale) {
    // 12 and 1000.5 are written without cents, 12.5 with two decimals.
    const bool whole = std::round(amount) == amount;
    return Wire::currency(amount, amount >= 1000 || whole ? 0 : 2, locale);
}

bool BudgetFigure::inLimitPeriod(const SpendProgress& limit, const HistoryRange& range,
                                 const QDateTime& now, const Calendar& calendar) {
    const auto unit = limit.unit();
    if (!unit || !range.endsToday(now, calendar))
        return false;
    Calendar local = calendar;
    // Both calendars get Monday as first weekday, so the locale's week start cannot shift the
    // comparison.
    local.firstDayOfWeek = Qt::Monday;
    Calendar utc = local;
    utc.timeZone = QTimeZone::utc();
    const auto period = LimitPeriod::containing(*unit, now, utc);
    // Dates are compared, not instants: local midnight and UTC midnight are different moments in
    // most zones, so equal instants would rarely occur.
    return period && local.dayOf(range.bounds(now, local).first) == utc.dayOf(period->start);
}

std::optional<BudgetFigure> BudgetFigure::make(const SpendProgress& limit,
                                               const HistoryRange& range, double spent,
                                               double pendingSync, const QDateTime& now,
                                               const Calendar& calendar, const QLocale& locale) {
    const auto line = limit.windowLine(range, spent, now, calendar, locale);
    if (!line)
        return std::nullopt;
    const bool endsToday = range.endsToday(now, calendar);
    BudgetFigure figure;
    figure.enforced = line->enforced;
    figure.share = line->budget;
    if (line->enforced && inLimitPeriod(limit, range, now, calendar)) {
        figure.used = limit.spent;
        figure.pendingSync = std::max(pendingSync, 0.0);
    } else {
        figure.used = spent;
    }
    const double b = figure.share;
    // A share of 0 or less has no percentage, so the text falls back to the full limit amount.
    if (b > 0) {
        // Only the texts use the clamped figure. A used amount of -5 against a share of 100 shows
        // 0% and $100 left, while figure.used stays -5.
        const double counted = std::max(figure.used, 0.0);
        figure.value = Wire::percent(counted / b, locale);
        const double remaining = b - counted;
        // Spending the share exactly counts as $0 left or under, not as over.
        figure.detail = remaining >= 0
                            ? budgetDollars(remaining, locale) +
                                  (endsToday ? QStringLiteral(" left") : QStringLiteral(" under"))
                            : budgetDollars(-remaining, locale) + QStringLiteral(" over");
    } else {
        figure.value = QStringLiteral("\u2014");
        figure.detail = budgetDollars(limit.amount, locale) + QStringLiteral(" limit");
    }
    return figure;
}
