#pragma once

#include <QEasingCurve>

// A damped spring released from rest (no starting velocity), as the panel's motion uses it:
// `remaining(t)` is the share of the distance still to go t seconds after release, and the
// animation runs for the spring's settling duration. The easing curves drive Qt animations
// with the spring's shape, so a retargeted animation starts again from where the value is.
struct Spring {
    double mass = 1;
    double stiffness = 0;
    double damping = 0;

    // The spring of a response (the period of its undamped swing) and damping fraction.
    static Spring response(double response, double dampingFraction);
    // The panel's one spring: response 0.32 s, damping fraction 0.86.
    static const Spring& panel();
    // The pill thumb's spring: mass 1, stiffness 820, damping 52.
    static const Spring& thumb();

    double dampingFraction() const;
    double remaining(double seconds) const;
    // Until the swing stays within a thousandth of the distance.
    double settlingDuration() const;

    // The two springs as easing curves over their settling durations.
    static QEasingCurve panelEasing();
    static QEasingCurve thumbEasing();
};
