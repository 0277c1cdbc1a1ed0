/*
 * Turns the time between two moments into a short label, with coarser units as it grows.
 */
#include "commandbar/CommandBarAge.h"

#include <QLocale>

QString commandBarAge(const QDateTime& date, const QDateTime& now, const QTimeZone& zone) {
    const double seconds = double(date.msecsTo(now)) / 1000.0;
    // A date later than now gives a negative age and also reads "now".
    if (seconds < 90)
        return QStringLiteral("now");
    // Fractions are dropped: 90 seconds is "1m", 3599 is "59m".
    if (seconds < 3600)
        return QString::number(qint64(seconds / 60)) + QLatin1Char('m');
    if (seconds < 86400)
        return QString::number(qint64(seconds / 3600)) + QLatin1Char('h');
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QDateTime local = date.toTimeZone(zone);
    // Under six days, so the weekday can't be today's own name from a week ago.
    if (seconds < 518400)
        return english.toString(local, QStringLiteral("ddd"));
    if (local.date().year() == now.toTimeZone(zone).date().year())
        return english.toString(local, QStringLiteral("MMM d"));
    return english.toString(local, QStringLiteral("MMM yyyy"));
}
