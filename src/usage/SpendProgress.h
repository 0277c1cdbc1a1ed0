#pragma once

#include "usage/Calendar.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>
#include <vector>

class HistoryRange;

// The calendar unit of a spend limit's period.
enum class LimitUnit { day, weekOfYear, month, quarter, year };

namespace LimitPeriod {

struct Interval {
    QDateTime start;
    // Exclusive.
    QDateTime end;
    bool contains(const QDateTime& instant) const { return start <= instant && instant <= end; }
};

// "daily", "weekly", "monthly", "quarterly", "yearly" exactly; none otherwise.
std::optional<LimitUnit> unit(const std::optional<QString>& interval);
// The unit's interval that holds the instant in the calendar (weeks start on the calendar's
// first weekday).
std::optional<Interval> containing(LimitUnit unit, const QDateTime& instant,
                                   const Calendar& calendar);

} // namespace LimitPeriod

// The account's spend limit as progress (AISpend::Progress). Built by AISpend::limit() from a
// read, or directly by other parts.
struct SpendProgress {
    // Spend so far in the limit's current period, US dollars.
    double spent = 0;
    double amount = 0;
    // Lower case, one of the five known periods when built from a read.
    std::optional<QString> interval;
    // Reaching the limit blocks further spend.
    std::optional<bool> blocks;
    std::optional<QString> name;
    std::optional<QString> source;
    // Alert thresholds in percent: positive, finite, ascending.
    std::vector<double> alerts;

    bool operator==(const SpendProgress&) const = default;

    // "Monthly spend limit", or "Spend limit" without a known interval.
    QString label() const;
    // "$312.00 of $500.00" in short money.
    QString value(const QLocale& locale = QLocale()) const;
    std::optional<LimitUnit> unit() const { return LimitPeriod::unit(interval); }

    struct WindowLine {
        QString text;
        double budget = 0;
        // The window is the limit's own current period.
        bool enforced = false;
        bool operator==(const WindowLine&) const = default;
    };
    // The spend of a history window against the limit ("62% of limit") when the window is the
    // limit's current period, else against a budget prorated to the window ("40% of budget").
    std::optional<WindowLine> windowLine(const HistoryRange& range, double spent,
                                         const QDateTime& now, const Calendar& calendar,
                                         const QLocale& locale = QLocale()) const;
};
