/*
 * Solves the motion of a damped spring released at rest and offers two fixed springs as Qt easing
 * curves. An easing function stretches Qt's progress over the spring's settling duration, asks
 * remaining() for the distance left and returns the share covered.
 */
#include "ui/Spring.h"

#include <cmath>
#include <numbers>

Spring Spring::response(double response, double dampingFraction) {
    // With mass 1 the stiffness is omega squared: response 0.32 and fraction 0.86 give omega 19.6,
    // stiffness 386 and damping 33.8.
    const double omega = 2 * std::numbers::pi / response;
    return {1, omega * omega, 2 * dampingFraction * omega};
}

const Spring& Spring::panel() {
    static const Spring spring = response(0.32, 0.86);
    return spring;
}

const Spring& Spring::thumb() {
    static const Spring spring{1, 820, 52};
    return spring;
}

double Spring::dampingFraction() const {
    return damping / (2 * std::sqrt(stiffness * mass));
}

double Spring::remaining(double t) const {
    const double omega = std::sqrt(stiffness / mass);
    const double zeta = dampingFraction();
    if (zeta < 1) {
        const double omegaD = omega * std::sqrt(1 - zeta * zeta);
        return std::exp(-zeta * omega * t) *
               (std::cos(omegaD * t) + zeta * omega / omegaD * std::sin(omegaD * t));
    }
    // Critically damped or over: the slower of the two decays sets the pace.
    return std::exp(-omega * t) * (1 + omega * t);
}

double Spring::settlingDuration() const {
    const double omega = std::sqrt(stiffness / mass);
    // The cap keeps the square root below above zero, so a fraction of 1 or more causes no
    // division by zero. The panel's 0.86 gives about 0.45 s.
    const double zeta = std::min(dampingFraction(), 0.999);
    return std::log(1000 / std::sqrt(1 - zeta * zeta)) / (zeta * omega);
}

namespace {

// Both end exactly on the target, whatever the last thousandth of the swing.
qreal panelProgress(qreal progress) {
    if (progress >= 1)
        return 1;
    const Spring& s = Spring::panel();
    return 1 - s.remaining(progress * s.settlingDuration());
}

qreal thumbProgress(qreal progress) {
    if (progress >= 1)
        return 1;
    const Spring& s = Spring::thumb();
    return 1 - s.remaining(progress * s.settlingDuration());
}

QEasingCurve curve(QEasingCurve::EasingFunction function) {
    QEasingCurve easing;
    easing.setCustomType(function);
    return easing;
}

} // namespace

QEasingCurve Spring::panelEasing() {
    return curve(panelProgress);
}

QEasingCurve Spring::thumbEasing() {
    return curve(thumbProgress);
}
