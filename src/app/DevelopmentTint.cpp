/*
 * Turns an environment variable into an optional colour, worked out on the first color() call and
 * kept.
 */
#include "app/DevelopmentTint.h"

#include <QtGlobal>

namespace DevelopmentTint {

std::optional<QColor> parse(const std::optional<QString>& value) {
    if (!value)
        return std::nullopt;
    // Lowercased first, so "Green" and "GREEN" match; spaces are not trimmed, so " green" gives
    // none.
    const QString word = value->toLower();
    if (word == QLatin1String("green"))
        return QColor(52, 199, 89);
    if (word == QLatin1String("orange"))
        return QColor(255, 149, 0);
    if (word == QLatin1String("pink"))
        return QColor(255, 45, 85);
    return std::nullopt;
}

const std::optional<QColor>& color() {
    static const std::optional<QColor> tint = [] {
        if (!qEnvironmentVariableIsSet("PELM_CORVANE_DEV_TINT"))
            return std::optional<QColor>();
        return parse(qEnvironmentVariable("PELM_CORVANE_DEV_TINT"));
    }();
    return tint;
}

} // namespace DevelopmentTint
