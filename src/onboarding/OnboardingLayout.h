#pragma once

#include <optional>

// Window metrics the onboarding model needs of its window.
namespace OnboardingLayout {

inline constexpr double menuPreviewBaseHeight = 608;

// The height a screen leaves for the menu preview: its visible height less 24 and 258 points,
// at least 0; the largest finite length without a screen.
double menuPreviewRoom(std::optional<double> visibleHeight);

} // namespace OnboardingLayout
