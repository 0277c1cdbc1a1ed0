#pragma once

// The charts' loading indicator: a faint ring with an arc turning once a second. Its angle
// comes from the clock alone, so every spinner turns in step and one shown again carries on
// where the clock is.
namespace ChartSpinner {

// Degrees of the arc's rotation at a moment (seconds since the reference date).
double angle(double secondsSinceReferenceDate);

} // namespace ChartSpinner
