/*
 * Maps a limit's interval word to a calendar period and phrases spend as a share of the limit.
 * windowLine() joins the two: it finds the period that holds now, tests whether the shown range is
 * itself a period of the limit, then measures against the full amount or a prorated budget. Clock,
 * calendar and locale come in as arguments, so no state is kept between calls.
 */
#include "usage/SpendProgress.h"

#include "usage/HistoryRange.h"
#include "usage/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace LimitPeriod {

std::optional<LimitUnit> unit(const std::optional<QString>& interval) {
    if (!interval)
        return std::nullopt;
    if (*interval == QLatin1String("daily"))
        return LimitUnit::day;
    if (*interval == QLatin1String("weekly"))
        return LimitUnit::weekOfYear;
    if (*interval == QLatin1String("monthly"))
        return LimitUnit::month;
    if (*interval == QLatin1String("quarterly"))
        return LimitUnit::quarter;
    if (*interval == QLatin1String("yearly"))
        return LimitUnit::year;
    return std::nullopt;
}

// Steps whole dates first and turns them into instants last, so a day of 23 or 25 hours at a clock
// change does not shift a boundary. None when the instant or either boundary is invalid.
std::optional<Interval> containing(LimitUnit unit, const QDateTime& instant,
                                   const Calendar& calendar) {
    const QDate day = calendar.dayOf(instant);
    if (!day.isValid())
        return std::nullopt;
    QDate first;
    QDate next;
    switch (unit) {
    case LimitUnit::day:
        first = day;
        next = day.addDays(1);
        break;
    case LimitUnit::weekOfYear: {
        // Days since the week began: with weeks starting on Sunday (7), a Monday (1) gives (1 - 7
        // + 7) % 7 = 1. Adding 7 keeps the remainder from going negative.
        const int back = (day.dayOfWeek() - int(calendar.firstDayOfWeek) + 7) % 7;
        first = day.addDays(-back);
        next = first.addDays(7);
        break;
    }
    case LimitUnit::month:
        first = QDate(day.year(), day.month(), 1);
        next = first.addMonths(1);
        break;
    case LimitUnit::quarter:
        // Integer division finds the quarter's first month: August gives (8 - 1) / 3 * 3 + 1 = 7.
        first = QDate(day.year(), (day.month() - 1) / 3 * 3 + 1, 1);
        next = first.addMonths(3);
        break;
    case LimitUnit::year:
        first = QDate(day.year(), 1, 1);
        next = first.addYears(1);
        break;
    }
    Interval interval{calendar.startOfDay(first), calendar.startOfDay(next)};
    if (!interval.start.isValid() || !interval.end.isValid())
        return std::nullopt;
    return interval;
}

} // namespace LimitPeriod

QString SpendProgress::label() const {
    if (!interval || interval->isEmpty())
        return QStringLiteral("Spend limit");
    return interval->left(1).toUpper() + interval->mid(1) + QStringLiteral(" spend limit");
}

QString SpendProgress::value(const QLocale& locale) const {
    return Wire::shortMoney(spent, locale) + QStringLiteral(" of ") +
           Wire::shortMoney(amount, locale);
}

std::optional<SpendProgress::WindowLine>
SpendProgress::windowLine(const HistoryRange& range, double spentInWindow, const QDateTime& now,
                          const Calendar& calendar, const QLocale& locale) const {
    // Weeks start on Monday here whatever the caller's calendar says. The range and the limit's
    // period both use this copy, so their week boundaries can meet.
    Calendar cal = calendar;
    cal.firstDayOfWeek = Qt::Monday;
    const auto limitUnit = unit();
    if (!limitUnit || !std::isfinite(spentInWindow))
        return std::nullopt;
    const auto period = LimitPeriod::containing(*limitUnit, now, cal);
    if (!period)
        return std::nullopt;
    const qint64 periodDays = cal.dayOf(period->start).daysTo(cal.dayOf(period->end));
    if (periodDays <= 0)
        return std::nullopt;

    using Case = HistoryRange::Kind::Case;
    const HistoryRange::Bounds bounds = range.bounds(now, cal);
    // True when the range starts exactly where a limit period starts and ends on that period's
    // last day; the period's end is exclusive, hence the day taken off.
    const auto generalTest = [&] {
        const auto p = LimitPeriod::containing(*limitUnit, bounds.first, cal);
        if (!p || p->start != bounds.first)
            return false;
        const QDate lastOfPeriod = cal.dayOf(p->end).addDays(-1);
        return lastOfPeriod == cal.dayOf(bounds.last);
    };
    bool exact = false;
    // Today and month match by unit alone; the other kinds compare dates.
    switch (range.kind.which) {
    case Case::today:
        exact = *limitUnit == LimitUnit::day;
        break;
    case Case::month:
        exact = *limitUnit == LimitUnit::month;
        break;
    case Case::week:
        exact = *limitUnit == LimitUnit::weekOfYear && generalTest();
        break;
    default:
        exact = generalTest();
        break;
    }

    const auto line = [&](double shownSpent, double budget, bool enforced) {
        // Written as a negation so that a NaN budget ends here too, before the division.
        if (!(budget > 0))
            return WindowLine{QStringLiteral("$0 limit"), 0, enforced};
        const QString share = Wire::percent(std::max(shownSpent, 0.0) / budget, locale);
        return WindowLine{share + QStringLiteral(" of ") +
                              (enforced ? QStringLiteral("limit") : QStringLiteral("budget")),
                          budget, enforced};
    };
    if (exact) {
        // The limit's own spent figure covers its current period, so a window that ended on
        // another day uses the spend passed in for it.
        const bool endsNow = cal.sameDay(bounds.last, now);
        return line(endsNow ? spent : spentInWindow, amount, true);
    }
    // Spreads the limit evenly over its days: 7 days of a $300 limit in a 30-day month give 7 *
    // 300 / 30 = $70, so $28 spent reads as 40%.
    const double budget = range.days(now, cal) * amount / double(periodDays);
    return line(spentInWindow, budget, false);
}
