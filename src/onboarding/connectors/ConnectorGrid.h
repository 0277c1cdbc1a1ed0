#pragma once

#include <optional>

// How many rows of connector tiles fit on a screen.
namespace ConnectorGrid {

inline constexpr double rowHeight = 104;
inline constexpr double rowGap = 12;

// From the height of the screen's visible frame; none (no screen) gives the most rows shown.
int fittingRows(std::optional<double> visibleHeight);
// The height of n rows with their gaps.
double height(int rows);

} // namespace ConnectorGrid
