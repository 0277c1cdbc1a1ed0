#pragma once

#include <QColor>

// The colours every menu view shares (sRGB).
namespace MenuColors {

// The solid surface of the panel and its cards.
inline const QColor menuBackground = QColor(32, 31, 30);
// Secondary text of the rows; the usage views call the same colour their muted text.
inline const QColor mutedText = QColor::fromRgbF(0.64f, 0.64f, 0.64f);
inline const QColor historyMuted = mutedText;
// The product accent.
inline const QColor corvaneAccent = QColor(228, 242, 34);
// The panel surface's width in points.
inline constexpr double menuPanelWidth = 312;

} // namespace MenuColors
