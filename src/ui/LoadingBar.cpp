/*
 * Maps seconds to an opacity along a cosine: 0.08 at 0 s, 0.16 at 0.7 s.
 */
#include "ui/LoadingBar.h"

#include <cmath>
#include <numbers>

namespace LoadingBar {

double opacity(double t) {
    const double phase = std::fmod(t, 1.4) / 1.4;
    const double c = std::cos(2 * std::numbers::pi * phase);
    return 0.08 + 0.08 * (0.5 - 0.5 * c);
}

} // namespace LoadingBar
