#pragma once

#include "onboarding/Onboarding.h"

#include <QRectF>
#include <QSizeF>
#include <optional>

// The onboarding window's metrics: the page sizes of every step and state, the page column and
// the step progress bar. Points, y down.
namespace OnboardingLayout {

// The sign-in and finish pages.
inline constexpr QSizeF pageSize{680, 560};
inline constexpr QSizeF introSize{360, 200};
inline constexpr double progressWidth = 940;
inline constexpr double connectorsHeight = 592;
inline constexpr double connectorsOnlyTrim = 30;
inline constexpr double margin = 32;
inline constexpr double contentWidth = 440;
inline constexpr double buttonHeight = 48;
inline constexpr double barTop = 28;
inline constexpr double barHeight = 5;
inline constexpr double menuPreviewBaseHeight = 608;
// What the menu-bar step adds to the preview's height, and what the screen keeps free.
inline constexpr double menuStepChrome = 258;
inline constexpr double screenAllowance = 24;

// The window size of a step in a state; the progress page wins over the key question.
QSizeF size(Onboarding::Step step, bool askingKey, bool singleAgent, bool progress, double extra);

// The height a screen leaves for the menu preview: its visible height less 24 and 258 points,
// at least 0; the largest finite length without a screen.
double menuPreviewRoom(std::optional<double> visibleHeight);

// The step progress bar at a progress of 0 to 1.
QRectF barRect(double progress);

} // namespace OnboardingLayout
