/*
 * Turns the fraction of a second into degrees, so 2.25 gives 90 and -0.25 gives 270.
 */
#include "charts/ChartSpinner.h"

#include <cmath>

namespace ChartSpinner {

double angle(double t) {
    return (t - std::floor(t)) * 360;
}

} // namespace ChartSpinner
