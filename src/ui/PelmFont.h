#pragma once

#include <QFont>
#include <QString>

// The brand typeface of the onboarding window and the windows that share its look: three cuts,
// light, regular and bold, of the bundled face. Sizes are in points, which the views draw as
// pixels.
namespace PelmFont {

enum class Cut { light, regular, bold };

// Bold, extra-bold and black take the bold cut; thin, extra-light and light the light cut;
// every other weight (medium, semibold included) the regular one.
Cut cut(QFont::Weight weight);
QFont font(double points, QFont::Weight weight = QFont::Normal);
// The letter tracking of a heading of that size.
double headingTracking(double points);

} // namespace PelmFont
