#include "ui/Typeface.h"

#include "ui/PelmFont.h"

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
