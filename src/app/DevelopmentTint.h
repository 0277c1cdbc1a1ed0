#pragma once

#include <QColor>
#include <QString>
#include <optional>

// The colour a development build tints the status title with, from PELM_CORVANE_DEV_TINT.
namespace DevelopmentTint {

// "green", "orange" or "pink" in any case; none for anything else.
std::optional<QColor> parse(const std::optional<QString>& value);
// parse() of the variable, read once per process.
const std::optional<QColor>& color();

} // namespace DevelopmentTint
