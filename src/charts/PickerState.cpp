/*
 * Holds the shown month and the picked days of a date range picker, and derives the calendar
 * cells, the button text and the resulting range from them. load sets the state from an existing
 * range, pick changes the selection, and step and show move the month. month_ is kept on the first
 * day of a month, which the stepping checks and the cell layout rely on. Today is passed in by the
 * caller, so the limits follow the day given.
 */
#include "charts/PickerState.h"

#include <algorithm>

namespace {

QDate monthStart(QDate day) {
    return QDate(day.year(), day.month(), 1);
}

// History older than this is not kept by the service.
const QDate floorDay(2026, 1, 1);

} // namespace

PickerState::PickerState(const HistoryRange& range, const QDateTime& now, const Calendar& calendar)
    : month_(monthStart(calendar.dayOf(now))) {
    load(range, now, calendar);
}

// A range that isn't custom leaves nothing selected; the month range then serves only to choose
// the month shown. A custom one is marked as reopened, so the next pick starts a new selection
// instead of moving its end.
void PickerState::load(const HistoryRange& range, const QDateTime& now, const Calendar& calendar) {
    const bool custom = range.isCustom();
    const HistoryRange::Bounds bounds =
        (custom ? range : HistoryRange::month()).bounds(now, calendar);
    const QDate lo = calendar.dayOf(bounds.first);
    const QDate hi = calendar.dayOf(bounds.last);
    month_ = monthStart(hi);
    first_ = custom ? std::optional(lo) : std::nullopt;
    last_ = custom ? std::optional(hi) : std::nullopt;
    reopened_ = custom;
}

bool PickerState::pickable(QDate day, QDate today) const {
    return day.isValid() && day <= today && day >= earliest(today);
}

std::optional<HistoryRange> PickerState::pick(QDate day, QDate today) {
    if (!pickable(day, today))
        return std::nullopt;
    // With today the 20th, picking the 10th selects 10 to 20, then the 15th gives 10 to 15, and
    // then the 5th, being before the start, begins again with 5 to 20.
    if (first_ && day >= *first_ && !reopened_) {
        last_ = day;
    } else {
        // Until the end is picked, the selection runs through today.
        first_ = day;
        last_ = today;
    }
    reopened_ = false;
    return range();
}

bool PickerState::step(int months, QDate today) {
    if ((months < 0 && !canStepBack(today)) || (months > 0 && !canStepForward(today)))
        return false;
    const QDate moved = month_.addMonths(months);
    if (!moved.isValid())
        return false;
    month_ = moved;
    return true;
}

bool PickerState::show(QDate month, QDate today) {
    // The list holds first days of months, so the wanted month is reduced to its first day before
    // the search.
    const std::vector<QDate> offered = months(today, today);
    const QDate start = monthStart(month);
    if (std::find(offered.begin(), offered.end(), start) == offered.end())
        return false;
    month_ = start;
    return true;
}

PickerState::Span PickerState::span() const {
    if (first_ && last_)
        return {std::min(*first_, *last_), std::max(*first_, *last_)};
    return {first_, std::nullopt};
}

std::optional<HistoryRange> PickerState::range() const {
    const Span s = span();
    if (!s.lo || !s.hi)
        return std::nullopt;
    return HistoryRange::customKeys(DayKey::write(*s.lo), DayKey::write(*s.hi));
}

bool PickerState::canStepBack(QDate today) const {
    // With the earliest day on 13 March, April can step back to March, but March, held as the 1st,
    // can't go further.
    return month_ > earliest(today);
}

bool PickerState::canStepForward(QDate today) const {
    return month_.addMonths(1) <= today;
}

int PickerState::lead() const {
    // Empty cells before the 1st in a week that starts on Monday: 0 for a Monday, 3 for a
    // Thursday, 6 for a Sunday.
    return month_.dayOfWeek() - Qt::Monday;
}

std::vector<PickerState::Cell> PickerState::days(QDate today) const {
    std::vector<Cell> cells;
    const int count = month_.daysInMonth();
    cells.reserve(count);
    for (int i = 0; i < count; ++i)
        cells.push_back(cell(month_.addDays(i), today));
    return cells;
}

PickerState::Cell PickerState::cell(QDate day, QDate today) const {
    const Span s = span();
    const int column = day.dayOfWeek() - Qt::Monday;
    Cell c;
    c.day = day;
    c.endpoint = (s.lo && *s.lo == day) || (s.hi && *s.hi == day);
    // A single selected day is an endpoint but not in range, since the range needs two different
    // days.
    c.inRange = s.lo && s.hi && *s.lo < *s.hi && *s.lo <= day && day <= *s.hi;
    // The strip of days ends on this side at the selection's start, at the start of a week row and
    // at the start of the month; the right side mirrors this.
    c.left = (s.lo && *s.lo == day) || column == 0 || day.day() == 1;
    c.right = (s.hi && *s.hi == day) || column == 6 || day.day() == day.daysInMonth();
    c.enabled = pickable(day, today);
    c.isToday = day == today;
    return c;
}

QString PickerState::applyText(const QDateTime& now, const Calendar& calendar) const {
    const auto picked = range();
    if (!picked)
        return QStringLiteral("Pick a start day");
    return QStringLiteral("Apply \u00b7 ") + picked->dateLabel(true, now, calendar);
}

QDate PickerState::earliest(QDate today) {
    // Today and the 363 days before it make 364 pickable days. On 31 December 2026 this gives 2
    // January, past the floor day; up to the day before, the floor day decides.
    const QDate back = today.addDays(-363);
    return back.isValid() ? std::max(back, floorDay) : floorDay;
}

std::vector<QDate> PickerState::months(QDate through, QDate today) {
    std::vector<QDate> list;
    // Newest month first, down to the month that holds the earliest day, even if only part of it
    // can be picked. A start before that month gives an empty list.
    const QDate stop = monthStart(earliest(today));
    for (QDate cursor = monthStart(through); cursor.isValid() && cursor >= stop;
         cursor = cursor.addMonths(-1))
        list.push_back(cursor);
    return list;
}

QStringList PickerState::weekdays(const QLocale& locale) {
    QStringList names;
    // Monday comes first whatever the locale's own week start, to agree with the columns that lead
    // and cell count.
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        names << locale.standaloneDayName(day, QLocale::NarrowFormat);
    return names;
}

QString PickerState::monthTitle(QDate month, const QLocale& locale) {
    return locale.toString(month, QStringLiteral("MMMM yyyy"));
}
