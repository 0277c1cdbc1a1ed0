/*
 * Counts grants against a per-day limit, starting again from zero whenever the day string differs
 * from the stored one.
 */
#include "telemetry/DailyBudget.h"

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>

qint64 DailyBudget::grant(qint64 wanted, const QString& onDay) {
    if (onDay != day) {
        day = onDay;
        used = 0;
    }
    // With 290 used, 50 wanted grants 10; a negative result becomes 0.
    const qint64 granted = std::max<qint64>(0, std::min(wanted, limit - used));
    used += granted;
    return granted;
}

QString DailyBudget::dayOf(TelemetryTime time) {
    const auto ms = std::chrono::floor<std::chrono::milliseconds>(time.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc()).date().toString(Qt::ISODate);
}
