#pragma once

#include "menu/usage/BudgetCardRow.h"
#include "usage/BudgetFigure.h"
#include "usage/Calendar.h"
#include "usage/HistoryRange.h"
#include "usage/SpendProgress.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>
#include <vector>

// The hover card of the header's limit figure: the limit's name and kind, a share bar, the
// window's dates and spend against its share, and a grid of limit, spent, left or over, target,
// pace and reset. The current limit period, its pace and its reset are in UTC; the window's own
// days in the local calendar. Pure: built again from its inputs and the clock at every render.
struct BudgetCard {
    struct Pace {
        // Spend at the period's end if the pace holds.
        std::optional<double> projected;
        // "Reached", or "~Jun 24": the UTC day the limit would be reached in the period.
        std::optional<QString> reaches;
        bool operator==(const Pace&) const = default;
    };

    using Row = BudgetCardRow;

    // The limit's name, else "Limit"; "Hard limit" or "Soft limit" when the service says.
    QString title;
    std::optional<QString> badge;
    // The figure's percentage, orange over the share.
    QString value;
    bool over = false;
    // The paler part of the bar (spend still syncing), only from a dollar of pending sync;
    // the settled part. Both 0 to 1.
    std::optional<double> pendingFraction;
    double settledFraction = 0;
    // "Jun 1–30" and "$420 / $1,000" (a "~" before a prorated share).
    QString dates;
    QString amounts;
    std::vector<Row> rows;

    // `calendar`: the local calendar (its locale names the months); `locale` writes the money.
    static BudgetCard make(const SpendProgress& limit, const BudgetFigure& budget,
                           double periodPendingSync, const HistoryRange& range,
                           const QDateTime& now, const Calendar& calendar,
                           const QLocale& locale = QLocale());

    static Pace pace(const SpendProgress& limit, const LimitPeriod::Interval& period,
                     const QDateTime& now, const QLocale& locale = QLocale());
    // "Monthly limit", or "Limit" without an interval.
    static QString limitLabel(const SpendProgress& limit);
    // "Today, Jun 3", "Jun 3", "Jun 3–9" or "May 28 – Jun 3" in the calendar's zone.
    static QString span(const QDateTime& first, const QDateTime& last, const Calendar& calendar,
                        const QDateTime& now);
    // The abbreviated month and the day of the instant in the calendar (Jun 3).
    static QString dayStyle(const QDateTime& instant, const Calendar& calendar);

    bool operator==(const BudgetCard&) const = default;
};
