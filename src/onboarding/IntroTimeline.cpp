/*
 * Supplies the intro's easing: two cubic halves that meet at 0.5, so an input of 0.25 gives
 * 0.0625.
 */
#include "onboarding/IntroTimeline.h"

#include <cmath>

namespace IntroTimeline {

double clamp(double value) {
    if (!(value > 0))
        return 0;
    return value < 1 ? value : 1;
}

double easeInOut(double value) {
    const double v = clamp(value);
    if (v < 0.5)
        return 4 * v * v * v;
    return 1 - std::pow(2 - 2 * v, 3) / 2;
}

} // namespace IntroTimeline
