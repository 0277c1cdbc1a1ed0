/*
 * Computes the intro's state from the time alone, with nothing stored; the easings clamp their
 * input, so a phase reads 0 before it starts and 1 after it ends.
 */
#include "onboarding/window/IntroTimeline.h"

#include <cmath>

namespace IntroTimeline {

double clamp(double value) {
    // Negated so that NaN, which fails every comparison, ends here too.
    if (!(value > 0))
        return 0;
    return value < 1 ? value : 1;
}

double easeOut(double value) {
    return 1 - std::pow(1 - clamp(value), 3);
}

double easeOutQuart(double value) {
    return 1 - std::pow(1 - clamp(value), 4);
}

double easeInOut(double value) {
    const double v = clamp(value);
    // Both halves meet at 0.5: 4 * 0.125 is 0.5.
    if (v < 0.5)
        return 4 * v * v * v;
    return 1 - std::pow(2 - 2 * v, 3) / 2;
}

Frame frame(double t, bool reduceMotion) {
    Frame f;
    if (reduceMotion) {
        f.reveal = 1;
        f.wipe = clamp((t - wipeStart) / reducedFade);
        // Fades in from 0.3 s to 0.6 s, then out with the field from 1.65 s.
        f.wordmarkOpacity = clamp((t - riseStart) / reducedFade) * (1 - f.wipe);
        return f;
    }
    f.reveal = easeOutQuart((t - riseStart) / riseDuration);
    f.wipe = easeInOut((t - wipeStart) / wipeDuration);
    return f;
}

QRectF fieldRect(double wipe, const QRectF& window, const QRectF&) {
    const double w = clamp(wipe);
    // The left edge moves right: a wipe of 0.25 over a window 800 wide at x 0 leaves x 200, width
    // 600.
    return {window.x() + window.width() * w, window.y(), (1 - w) * window.width(), window.height()};
}

} // namespace IntroTimeline
