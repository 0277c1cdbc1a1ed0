#pragma once

// The shimmering placeholder of a figure that is still loading: white whose opacity rises from
// 0.08 to 0.16 and back every 1.4 s. The phase comes from the clock alone, so every bar on
// screen pulses in step, also bars that appeared at different times.
namespace LoadingBar {

double opacity(double secondsSinceReferenceDate);
// At most 30 redraws a second.
inline constexpr int frameInterval = 1000 / 30;

} // namespace LoadingBar
