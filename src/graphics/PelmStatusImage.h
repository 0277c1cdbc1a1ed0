#pragma once

#include "graphics/StatusImage.h"

#include <optional>

namespace PelmStatusImage {

// Size of the gauge and the sign-in warning, in points.
inline constexpr double width = 17;
inline constexpr double height = 15;

// The filled share, 0 to 1: 0 for a missing or non-finite figure or a negative budget, 1 for a
// budget of 0, otherwise used / budget clamped.
double fraction(std::optional<double> used, std::optional<double> budget);

// The mark dimmed to 35 % with its lower part, the filled share of its height, solid.
StatusImage image(std::optional<double> used, std::optional<double> budget);
// The mark crossed by a slash that stands free of it.
StatusImage signInWarning();
// A warning triangle.
StatusImage restartWarning();

} // namespace PelmStatusImage
