/*
 * Traces a stem and a bowl as separate closed subpaths whose points are fractions of the target
 * rectangle, so width and height stretch independently.
 */
#include "graphics/PelmMark.h"

namespace PelmMark {

QPainterPath path(const QRectF& rect) {
    // In a 100 x 50 rectangle at the origin, (0.30, 0.78) becomes (30, 39).
    auto at = [&rect](double fx, double fy) {
        return QPointF(rect.left() + fx * rect.width(), rect.top() + fy * rect.height());
    };
    QPainterPath p;
    p.setFillRule(Qt::WindingFill);

    // The stem: a slanted bar that tapers into its foot.
    p.moveTo(at(0.06, 0.98));
    p.lineTo(at(0.06, 0.16));
    p.lineTo(at(0.30, 0.02));
    p.lineTo(at(0.30, 0.78));
    p.lineTo(at(0.24, 0.82));
    p.lineTo(at(0.18, 0.86));
    p.cubicTo(at(0.13, 0.89), at(0.09, 0.93), at(0.06, 0.98));
    p.closeSubpath();

    // The bowl, open towards the stem.
    p.moveTo(at(0.38, 0.22));
    p.lineTo(at(0.38, 0.02));
    p.lineTo(at(0.70, 0.02));
    p.cubicTo(at(0.88, 0.02), at(1.0, 0.16), at(1.0, 0.34));
    p.cubicTo(at(1.0, 0.52), at(0.88, 0.66), at(0.70, 0.66));
    p.lineTo(at(0.38, 0.66));
    p.lineTo(at(0.38, 0.46));
    // The inner edge runs back to the start, so the bowl is a single bent outline and not a ring
    // with a hole.
    p.cubicTo(at(0.60, 0.46), at(0.79, 0.44), at(0.79, 0.34));
    p.cubicTo(at(0.79, 0.24), at(0.60, 0.22), at(0.38, 0.22));
    p.closeSubpath();
    return p;
}

} // namespace PelmMark
