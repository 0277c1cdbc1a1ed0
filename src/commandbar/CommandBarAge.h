#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

// The compact age of a session: "now", minutes, hours, then the weekday, month and day, or month
// and year of the date in the given zone (English names).
QString commandBarAge(const QDateTime& date, const QDateTime& now,
                      const QTimeZone& zone = QTimeZone::systemTimeZone());
