/*
 * Converts the status item's display mode to and from its stored name, and produces the menu title
 * and the text shown for it. A stored name passes through restored(), which falls back to a
 * default, and the resulting mode then selects the figure in text(). The functions keep no state;
 * the figures are supplied by the caller.
 */
#include "usage/StatusDisplay.h"

#include "usage/NumberFormat.h"
#include "usage/SpendProgress.h"

#include <cmath>

namespace StatusDisplays {

namespace {
const QString dash = QStringLiteral("\u2014");
}

// These names are what the user default holds, so changing one makes choices already stored under
// it fall back to the default.
QString rawValue(StatusDisplay mode) {
    switch (mode) {
    case StatusDisplay::pelmFill:
        return QStringLiteral("pelmFill");
    case StatusDisplay::spent:
        return QStringLiteral("spent");
    case StatusDisplay::saved:
        return QStringLiteral("saved");
    case StatusDisplay::budgetPercent:
        return QStringLiteral("budgetPercent");
    }
    return {};
}

// Searches through rawValue() so that both directions share one table; a mode left out of allCases
// could be written but not read back.
std::optional<StatusDisplay> fromRawValue(const QString& raw) {
    for (StatusDisplay mode : allCases)
        if (rawValue(mode) == raw)
            return mode;
    return std::nullopt;
}

StatusDisplay restored(const std::optional<QString>& stored) {
    if (stored)
        if (auto mode = fromRawValue(*stored))
            return *mode;
    return StatusDisplay::spent;
}

QString title(StatusDisplay mode) {
    switch (mode) {
    case StatusDisplay::pelmFill:
        return QStringLiteral("Pelm fill");
    case StatusDisplay::spent:
        return QStringLiteral("Spent today");
    case StatusDisplay::saved:
        return QStringLiteral("Saved today");
    case StatusDisplay::budgetPercent:
        return QStringLiteral("Spend limit %");
    }
    return {};
}

std::optional<QString> text(StatusDisplay mode, std::optional<double> spend,
                            std::optional<double> savings,
                            const std::optional<SpendProgress>& limit, const QLocale& locale) {
    switch (mode) {
    case StatusDisplay::pelmFill:
        return std::nullopt;
    case StatusDisplay::spent:
    case StatusDisplay::saved: {
        // Both modes share the same missing and non-finite handling and differ only in the figure
        // they take.
        const auto figure = mode == StatusDisplay::spent ? spend : savings;
        if (!figure || !std::isfinite(*figure))
            return dash;
        return Wire::money(*figure, locale);
    }
    case StatusDisplay::budgetPercent: {
        if (!limit)
            return dash;
        // $30 of $120 gives 25. The share is not capped, so overspending goes above 100, and a
        // zero amount gives infinity or NaN, which the check below turns into the dash.
        const double p = limit->spent / limit->amount * 100;
        if (!std::isfinite(p))
            return dash;
        return Wire::count(p, locale) + QLatin1Char('%');
    }
    }
    return std::nullopt;
}

} // namespace StatusDisplays
