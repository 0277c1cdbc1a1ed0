#pragma once

// The intro's clock: when the wordmark rises, holds and is wiped away, and its easings.
namespace IntroTimeline {

inline constexpr double riseStart = 0.3;
inline constexpr double riseDuration = 0.55;
inline constexpr double hold = 0.8;
inline constexpr double wipeStart = riseStart + riseDuration + hold;
inline constexpr double wipeDuration = 0.6;
inline constexpr double total = 2.25;
inline constexpr double reducedFade = 0.3;

// Limited to 0...1; below 0 and not a number give 0.
double clamp(double value);
double easeInOut(double value);

} // namespace IntroTimeline
