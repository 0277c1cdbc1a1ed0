#pragma once

#include <QColor>

// Colours of the usage section and its cards (sRGB).
namespace UsageColors {

// Spend-limit text that is over the limit.
inline const QColor budgetWarning = QColor::fromRgbF(1.0f, 0.62f, 0.27f);
// The track behind the usage donut.
inline const QColor historyTrack = QColor(50, 48, 47);

} // namespace UsageColors
