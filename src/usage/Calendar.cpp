/*
 * Supplies the calendars that days are counted in and converts between dates and their text keys.
 * A key is written and read digit by digit, so neither direction depends on a locale.
 */
#include "usage/Calendar.h"

Calendar Calendar::local() {
    Calendar calendar;
    calendar.timeZone = QTimeZone::systemTimeZone();
    calendar.locale = QLocale();
    calendar.firstDayOfWeek = calendar.locale.firstDayOfWeek();
    return calendar;
}

Calendar Calendar::utc() {
    // The member defaults already describe UTC, with the C locale and Sunday as first weekday.
    return Calendar{};
}

namespace DayKey {

QString write(QDate day) {
    const int year = day.year();
    const int month = day.month();
    const int dayOfMonth = day.day();
    char text[10] = {char('0' + year / 1000 % 10),
                     char('0' + year / 100 % 10),
                     char('0' + year / 10 % 10),
                     char('0' + year % 10),
                     '-',
                     char('0' + month / 10),
                     char('0' + month % 10),
                     '-',
                     char('0' + dayOfMonth / 10),
                     char('0' + dayOfMonth % 10)};
    // The digits above hold only four places of the year, so for a year outside 0 to 9999 they are
    // dropped and Qt writes the date.
    if (year < 0 || year > 9999)
        return day.toString(Qt::ISODate);
    return QString::fromLatin1(text, 10);
}

std::optional<QDate> read(const QString& key) {
    // Checking the length first keeps the fixed positions read below within the key.
    if (key.size() != 10 || key[4] != u'-' || key[7] != u'-')
        return std::nullopt;
    int parts[3] = {0, 0, 0};
    const int starts[3] = {0, 5, 8};
    const int lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        for (int i = starts[p]; i < starts[p] + lengths[p]; ++i) {
            const char16_t c = key[i].unicode();
            // Only ASCII digits pass, not the digits of other scripts.
            if (c < u'0' || c > u'9')
                return std::nullopt;
            parts[p] = parts[p] * 10 + (c - u'0');
        }
    }
    // Well-formed text can still name no real day: "2023-02-30" is refused here.
    const QDate day(parts[0], parts[1], parts[2]);
    if (!day.isValid())
        return std::nullopt;
    return day;
}

} // namespace DayKey
