#pragma once

#include <QRectF>

// The intro's clock: when the wordmark rises, holds and is wiped away, its easings and the state
// of the intro at a moment.
namespace IntroTimeline {

inline constexpr double riseStart = 0.3;
inline constexpr double riseDuration = 0.55;
inline constexpr double hold = 0.8;
inline constexpr double wipeStart = riseStart + riseDuration + hold;
inline constexpr double wipeDuration = 0.6;
inline constexpr double total = 2.25;
inline constexpr double reducedFade = 0.3;

// The intro at a moment, each 0 to 1.
struct Frame {
    double reveal = 0;          // how far the wordmark has risen
    double wipe = 0;            // how far the yellow field has been wiped away
    double wordmarkOpacity = 1; // the wordmark's opacity
    double waiting = 0;         // the wait while the flow starts up (filled in by the live intro)
    bool operator==(const Frame&) const = default;
    // The field still lies whole and opaque over the window: neither its wipe nor, under reduced
    // motion, its fade has begun.
    bool fieldWhole() const { return !(wipe > 0); }
};

// Limited to 0...1; below 0 and not a number give 0.
double clamp(double value);
double easeOut(double value);
double easeOutQuart(double value);
double easeInOut(double value);

Frame frame(double seconds, bool reduceMotion);

// What of a rectangle the yellow field still covers at a wipe progress (the bar is not used).
QRectF fieldRect(double wipe, const QRectF& window, const QRectF& bar);

} // namespace IntroTimeline
