/*
 * Turns telemetry values and levels into the form that is sent, cutting long strings and replacing
 * numbers JSON cannot hold.
 */
#include "telemetry/TelemetryValue.h"

#include <QTextBoundaryFinder>
#include <cmath>

QString telemetryPrefix(const QString& text, int limit) {
    // The size counts UTF-16 units and a cluster has at least one, so such a text cannot exceed
    // the limit.
    if (text.size() <= limit)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int clusters = 0;
    while (finder.toNextBoundary() != -1) {
        // Cutting on a cluster boundary keeps characters whole: "e", a combining accent, "b", "c"
        // with limit 2 is cut at position 3, after "b".
        if (++clusters == limit)
            return text.left(finder.position());
    }
    return text;
}

Json TelemetryValue::json() const {
    if (const QString* text = string())
        return Json(telemetryPrefix(*text));
    if (const std::int64_t* whole = integer())
        return Json(static_cast<long long>(*whole));
    // JSON has no NaN or infinity, so they become 0.
    if (const double* real = number())
        return std::isfinite(*real) ? Json(*real) : Json(0);
    return Json(*boolean());
}

QString telemetryLevelText(TelemetryLevel level) {
    switch (level) {
    case TelemetryLevel::info:
        return QStringLiteral("info");
    case TelemetryLevel::warn:
        return QStringLiteral("warn");
    case TelemetryLevel::error:
        return QStringLiteral("error");
    }
    return QStringLiteral("info");
}

// Matches exactly, case included: "INFO" gives nullopt.
std::optional<TelemetryLevel> telemetryLevel(const QString& text) {
    if (text == QLatin1String("info"))
        return TelemetryLevel::info;
    if (text == QLatin1String("warn"))
        return TelemetryLevel::warn;
    if (text == QLatin1String("error"))
        return TelemetryLevel::error;
    return std::nullopt;
}
