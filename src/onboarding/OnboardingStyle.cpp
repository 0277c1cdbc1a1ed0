/*
 * Builds the QML fonts from PelmFont. heading goes through pelmTracked and that through pelm, so a
 * change to pelm reaches all three, while the tracking value comes from PelmFont::headingTracking.
 */
#include "onboarding/OnboardingStyle.h"

#include "onboarding/PelmFont.h"

QFont OnboardingStyle::pelm(double points, int weight) const {
    return PelmFont::font(points, QFont::Weight(weight));
}

double OnboardingStyle::headingTracking(double points) const {
    return PelmFont::headingTracking(points);
}

QFont OnboardingStyle::pelmTracked(double points, int weight, double tracking) const {
    QFont f = pelm(points, weight);
    f.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return f;
}

QFont OnboardingStyle::heading(double points) const {
    return pelmTracked(points, QFont::Normal, PelmFont::headingTracking(points));
}
