/*
 * Reduces any requested weight to one of three cuts and builds the font from it, installing the
 * bundled face before its family name is used.
 */
#include "ui/PelmFont.h"

#include "resources/Fonts.h"

namespace PelmFont {

Cut cut(QFont::Weight weight) {
    if (weight >= QFont::Bold)
        return Cut::bold;
    if (weight <= QFont::Light)
        return Cut::light;
    return Cut::regular;
}

QFont font(double points, QFont::Weight weight) {
    Fonts::install();
    QFont f(Fonts::family);
    // Qt rejects pixel sizes below 1, so 0.3 becomes 1.
    f.setPixelSize(qMax(1, qRound(points)));
    switch (cut(weight)) {
    case Cut::light:
        f.setWeight(QFont::Light);
        break;
    case Cut::regular:
        f.setWeight(QFont::Normal);
        break;
    case Cut::bold:
        f.setWeight(QFont::Bold);
        break;
    }
    return f;
}

double headingTracking(double points) {
    return points * -0.02;
}

} // namespace PelmFont
