#pragma once

#include <QColor>

// The command bar's fixed sizes (points) and its four shared colours.
namespace BarMetrics {

inline constexpr double width = 680;
inline constexpr double inputHeight = 58;
inline constexpr double listHeight = 354;
inline constexpr double footerHeight = 38;
// The list stage: input, list and footer with a one-point line between each.
inline constexpr double quickHeight = inputHeight + listHeight + footerHeight + 2;
inline constexpr double deepHeight = 640;
inline constexpr double radius = 16;
inline constexpr double labelDrop = 0.5;
// Transparent space around the bar inside its window; the bar sits margin / 3 from the top.
inline constexpr double margin = 60;
inline constexpr double windowWidth = width + 2 * margin;
inline constexpr double windowHeight = deepHeight + 2 * margin;

inline QColor line() {
    return QColor::fromRgbF(1, 1, 1, 0.09f);
}
inline QColor dim() {
    return QColor::fromRgbF(0.74f, 0.74f, 0.74f);
}
inline QColor faint() {
    return QColor::fromRgbF(0.62f, 0.62f, 0.62f);
}
inline QColor selected() {
    return QColor::fromRgbF(1, 1, 1, 0.085f);
}

} // namespace BarMetrics
