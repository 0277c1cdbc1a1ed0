#pragma once

// The search setup window's measures, in points: the onboarding window's width and content
// column, its page margin and button height.
namespace SearchSetupLayout {

inline constexpr double width = 680;
inline constexpr double column = 440;
// Space above the title and below the button row.
inline constexpr double edge = 52;
inline constexpr double margin = 32;
inline constexpr double buttonHeight = 48;
// The window's height before the page has measured itself.
inline constexpr double initialHeight = 480;
// What the window leaves free of the screen's visible height.
inline constexpr double screenAllowance = 24;

} // namespace SearchSetupLayout
