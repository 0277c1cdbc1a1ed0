#pragma once

#include "telemetry/TelemetryValue.h"

#include <QString>

// The allowance of fresh events uploaded per UTC day.
struct DailyBudget {
    QString day; // "yyyy-MM-dd" in UTC; empty before the first grant
    qint64 used = 0;

    static constexpr qint64 limit = 300;

    // How many of `wanted` fresh events may still go out on `day`; counts them as used.
    qint64 grant(qint64 wanted, const QString& onDay);

    // The UTC day of the time, whatever the local time zone.
    static QString dayOf(TelemetryTime time);

    bool operator==(const DailyBudget&) const = default;
};
