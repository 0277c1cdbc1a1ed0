#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <optional>

// A Gregorian calendar in one time zone: the days that usage, spend and budgets are counted in.
// The locale only shapes the texts made with it (month names); days and keys never depend on it.
struct Calendar {
    QTimeZone timeZone = QTimeZone::utc();
    QLocale locale = QLocale::c();
    Qt::DayOfWeek firstDayOfWeek = Qt::Sunday;

    // The current time zone and locale, read again at every call.
    static Calendar local();
    static Calendar utc();

    QByteArray zoneId() const { return timeZone.id(); }

    // The calendar day that holds the instant.
    QDate dayOf(const QDateTime& instant) const { return instant.toTimeZone(timeZone).date(); }
    // The first instant of the day; on a day whose midnight is skipped by a clock change, the
    // first instant that exists.
    QDateTime startOfDay(QDate day) const { return day.startOfDay(timeZone); }
    QDateTime startOfDay(const QDateTime& instant) const { return startOfDay(dayOf(instant)); }
    bool sameDay(const QDateTime& a, const QDateTime& b) const { return dayOf(a) == dayOf(b); }
};

// "yyyy-MM-dd" day keys: four-digit year, two-digit month and day, ASCII digits.
namespace DayKey {

QString write(QDate day);
// Exactly the form above and a real date; anything else is none.
std::optional<QDate> read(const QString& key);

} // namespace DayKey
