/*
 * Holds one default set of values, built on the first call, and scales durations.
 */
#include "onboarding/Tunables.h"

#include <algorithm>

const Tunables& Tunables::current() {
    static const Tunables defaults;
    return defaults;
}

double Tunables::scaled(double seconds) const {
    // At a scale of 2, 0.8 becomes 0.4; the floor prevents a division by zero.
    return seconds / std::max(timeScale, 0.01);
}
