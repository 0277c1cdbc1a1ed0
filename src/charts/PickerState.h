#pragma once

#include "usage/Calendar.h"
#include "usage/HistoryRange.h"

#include <QDate>
#include <QLocale>
#include <QStringList>
#include <optional>
#include <vector>

// The date-range picker's selection: the month on show and the picked first and last day, with
// the rules of its month grid. Days are days of the picker's calendar (Monday first); `today`
// comes from the owner's clock, so nothing here reads the wall clock.
class PickerState {
public:
    struct Span {
        std::optional<QDate> lo;
        std::optional<QDate> hi;
    };

    // One day of the month grid. `left`/`right`: the range band is rounded on that side.
    struct Cell {
        QDate day;
        bool endpoint = false;
        bool inRange = false;
        bool left = false;
        bool right = false;
        bool enabled = false;
        bool isToday = false;
        bool operator==(const Cell&) const = default;
    };

    PickerState(const HistoryRange& range, const QDateTime& now, const Calendar& calendar);

    // A range other than today, the week and this month is shown, and the next click starts a
    // new selection; a preset shows the current month with nothing picked.
    void load(const HistoryRange& range, const QDateTime& now, const Calendar& calendar);
    // A click on a day; a day that cannot be picked changes nothing. The range to load ahead,
    // none when the click was ignored.
    std::optional<HistoryRange> pick(QDate day, QDate today);
    // The arrows: false (and no change) while the arrow is disabled.
    bool step(int months, QDate today);
    // A month of the month menu; months it does not offer are refused.
    bool show(QDate month, QDate today);

    // The first day of the month on show.
    QDate month() const { return month_; }
    std::optional<QDate> first() const { return first_; }
    std::optional<QDate> last() const { return last_; }
    bool reopened() const { return reopened_; }
    // Days were picked since the card showed the applied range.
    bool picked() const { return first_ && !reopened_; }

    Span span() const;
    std::optional<HistoryRange> range() const;

    bool canStepBack(QDate today) const;
    bool canStepForward(QDate today) const;
    // Empty positions before the 1st, with Monday as the first column.
    int lead() const;
    std::vector<Cell> days(QDate today) const;
    Cell cell(QDate day, QDate today) const;
    // "Apply · Mar 3–Mar 9", or "Pick a start day" while nothing is picked.
    QString applyText(const QDateTime& now, const Calendar& calendar) const;

    // The later of 363 days before today and 1 January 2026.
    static QDate earliest(QDate today);
    // First days of the months from the one holding `through` back to the one of earliest().
    static std::vector<QDate> months(QDate through, QDate today);
    // The very short stand-alone weekday symbols, Monday first.
    static QStringList weekdays(const QLocale& locale);
    static QString monthTitle(QDate month, const QLocale& locale);

private:
    bool pickable(QDate day, QDate today) const;

    QDate month_;
    std::optional<QDate> first_;
    std::optional<QDate> last_;
    bool reopened_ = false;
};
