/*
 * Builds fonts by two routes: the app face, sized in whole pixels, and the brand cuts of PelmFont,
 * sized in points. The tracked variants take the plain font and add absolute letter spacing, which
 * heading() derives from its size.
 */
#include "ui/Typeface.h"

#include "resources/Fonts.h"
#include "ui/PelmFont.h"

QString Typeface::family() {
    return Fonts::family;
}

QFont Typeface::font(int pixels, int weight) {
    Fonts::install();
    QFont f(Fonts::family);
    // QFont refuses pixel sizes of 0 or less, so those become 1.
    f.setPixelSize(qMax(1, pixels));
    f.setWeight(QFont::Weight(weight));
    return f;
}

QFont Typeface::tracked(int pixels, int weight, double tracking) {
    QFont f = font(pixels, weight);
    f.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return f;
}

QFont Typeface::pelm(double points, int weight) const {
    return PelmFont::font(points, QFont::Weight(weight));
}

QFont Typeface::pelmTracked(double points, int weight, double tracking) const {
    QFont f = pelm(points, weight);
    f.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return f;
}

QFont Typeface::heading(double points) const {
    return pelmTracked(points, QFont::Normal, PelmFont::headingTracking(points));
}

double Typeface::headingTracking(double points) const {
    return PelmFont::headingTracking(points);
}
