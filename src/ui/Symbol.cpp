/*
 * Draws a named icon as a vector path in one colour. glyph() builds the path inside a square of
 * side s, with the origin at the top left and y growing downwards, and returns it with either a
 * fill flag or a line width. paint() asks for the path again on each repaint, centres the square
 * in the item, and fills or strokes it. The setters store their value, signal the change and
 * request that repaint.
 */
#include "ui/Symbol.h"

#include <QHash>
#include <QPainter>
#include <QPainterPathStroker>
#include <QTransform>
#include <cmath>
#include <numbers>

Symbol::Symbol(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // The implicit size is independent of the point size: setPointSize() leaves it alone, and
    // paint() centres the glyph in whatever size the item has.
    setImplicitSize(18, 18);
}

// Each coordinate and line width is a fraction of s, so a glyph keeps its proportions at any size.
// One glyph is either filled or stroked as a whole, never both, so a solid shape that needs a line
// must turn the line into an area first.
std::optional<Symbol::Glyph> Symbol::glyph(const QString& name, double s) {
    // Glyphs drawn as another's mirror image, left to right.
    static const QHash<QString, QString> mirrors{
        {QStringLiteral("chevron.left"), QStringLiteral("chevron.right")},
        {QStringLiteral("arrow.counterclockwise"), QStringLiteral("arrow.clockwise")},
    };
    if (const auto mirror = mirrors.constFind(name); mirror != mirrors.cend()) {
        // The recursion goes one level deep, because neither mirrored target is itself a key of
        // the table. The transform maps x to s - x: at s = 18 the tip of the right chevron moves
        // from 11.88 to 6.12. Fill flag and line width carry over unchanged.
        std::optional<Glyph> glyph = Symbol::glyph(*mirror, s);
        if (glyph)
            glyph->path = QTransform(-1, 0, 0, 1, s, 0).map(glyph->path);
        return glyph;
    }
    QPainterPath p;
    const double c = s / 2;
    if (name == QLatin1String("chevron.right")) {
        p.moveTo(s * 0.38, s * 0.2);
        p.lineTo(s * 0.66, c);
        p.lineTo(s * 0.38, s * 0.8);
        return Glyph{p, false, s * 0.13};
    }
    if (name == QLatin1String("chevron.down")) {
        p.moveTo(s * 0.2, s * 0.38);
        p.lineTo(c, s * 0.66);
        p.lineTo(s * 0.8, s * 0.38);
        return Glyph{p, false, s * 0.16};
    }
    if (name == QLatin1String("power")) {
        // A ring open at the top, around the stroke.
        const QRectF ring(s * 0.14, s * 0.16, s * 0.72, s * 0.72);
        // Qt measures arc angles counterclockwise from three o'clock. Starting at 120 and sweeping
        // 300 degrees ends at 60, which leaves a gap of 60 degrees centred on the top. arcMoveTo()
        // goes to the start without drawing, where arcTo() alone would add a line from the current
        // point.
        p.arcMoveTo(ring, 120);
        p.arcTo(ring, 120, 300);
        p.moveTo(c, s * 0.08);
        p.lineTo(c, s * 0.48);
        return Glyph{p, false, s * 0.1};
    }
    if (name == QLatin1String("gearshape")) {
        // Eight teeth on a ring, with the hole at the centre.
        const int teeth = 8;
        // Four points make one tooth, 11.25 degrees apart: the first two lie on the outer radius,
        // the next two on the inner one. The lines between the pairs become the tooth's flanks.
        for (int i = 0; i < teeth * 4; ++i) {
            const double a = 2 * std::numbers::pi * i / (teeth * 4);
            const double r = (i % 4 < 2) ? s * 0.46 : s * 0.36;
            const QPointF point(c + r * std::cos(a), c + r * std::sin(a));
            if (i == 0)
                p.moveTo(point);
            else
                p.lineTo(point);
        }
        p.closeSubpath();
        p.addEllipse(QPointF(c, c), s * 0.15, s * 0.15);
        // Inside the small circle a ray outwards crosses two outlines, an even number, so the
        // centre stays empty.
        p.setFillRule(Qt::OddEvenFill);
        return Glyph{p, true, 0};
    }
    if (name == QLatin1String("person.crop.circle")) {
        p.addEllipse(QPointF(c, c), s * 0.44, s * 0.44);
        p.addEllipse(QPointF(c, s * 0.38), s * 0.15, s * 0.15);
        p.moveTo(s * 0.22, s * 0.8);
        // The shoulder curve peaks at 0.65 s, below the head's lower edge at 0.53 s, so the two
        // strokes stay apart. Its ends lie about 0.41 s from the centre, where they meet the
        // stroke of the surrounding circle.
        p.cubicTo(QPointF(s * 0.3, s * 0.6), QPointF(s * 0.7, s * 0.6), QPointF(s * 0.78, s * 0.8));
        return Glyph{p, false, s * 0.08};
    }
    if (name == QLatin1String("magnifyingglass")) {
        p.addEllipse(QPointF(s * 0.42, s * 0.42), s * 0.28, s * 0.28);
        // The handle starts on the lens: its edge at 45 degrees is 0.42 + 0.28 * 0.707, or about
        // 0.62 s, in both directions.
        p.moveTo(s * 0.62, s * 0.62);
        p.lineTo(s * 0.86, s * 0.86);
        return Glyph{p, false, s * 0.12};
    }
    if (name == QLatin1String("paperplane.fill")) {
        p.moveTo(s * 0.08, s * 0.46);
        p.lineTo(s * 0.92, s * 0.1);
        p.lineTo(s * 0.6, s * 0.9);
        // This corner lies inside the straight line from the third corner back to the first, which
        // makes the notch in the tail.
        p.lineTo(s * 0.44, s * 0.58);
        p.closeSubpath();
        return Glyph{p, true, 0};
    }
    if (name == QLatin1String("checkmark.circle.fill")) {
        // The check is cut out of the disc.
        p.addEllipse(QPointF(c, c), s * 0.46, s * 0.46);
        // The check is a closed band of six corners, about 0.11 s thick, rather than a line, since
        // a fill needs an area to cut out.
        p.moveTo(s * 0.27, s * 0.52);
        p.lineTo(s * 0.35, s * 0.44);
        p.lineTo(s * 0.45, s * 0.54);
        p.lineTo(s * 0.68, s * 0.31);
        p.lineTo(s * 0.76, s * 0.39);
        p.lineTo(s * 0.45, s * 0.70);
        p.closeSubpath();
        p.setFillRule(Qt::OddEvenFill);
        return Glyph{p, true, 0};
    }
    if (name == QLatin1String("exclamationmark.triangle")) {
        // A rounded triangle with the mark cut out of it.
        p.moveTo(c, s * 0.1);
        p.lineTo(s * 0.94, s * 0.86);
        p.lineTo(s * 0.06, s * 0.86);
        p.closeSubpath();
        // The bar ends at 0.62 s and the dot starts at 0.675 s. The holes must not overlap, as an
        // odd-even fill would paint their common part again.
        p.addRect(QRectF(c - s * 0.05, s * 0.36, s * 0.1, s * 0.26));
        p.addEllipse(QPointF(c, s * 0.73), s * 0.055, s * 0.055);
        p.setFillRule(Qt::OddEvenFill);
        return Glyph{p, true, 0};
    }
    if (name == QLatin1String("arrow.down.circle")) {
        p.addEllipse(QPointF(c, c), s * 0.42, s * 0.42);
        p.moveTo(c, s * 0.28);
        p.lineTo(c, s * 0.7);
        // A new subpath for the head: the pen lifts from the shaft's end, and the head's middle
        // point meets it there.
        p.moveTo(s * 0.34, s * 0.54);
        p.lineTo(c, s * 0.7);
        p.lineTo(s * 0.66, s * 0.54);
        return Glyph{p, false, s * 0.08};
    }
    if (name == QLatin1String("checkmark")) {
        p.moveTo(s * 0.18, s * 0.52);
        p.lineTo(s * 0.4, s * 0.74);
        p.lineTo(s * 0.82, s * 0.26);
        return Glyph{p, false, s * 0.13};
    }
    if (name == QLatin1String("chevron.up.chevron.down")) {
        // The two chevrons mirror each other about the middle. Their open ends are 0.2 s apart, of
        // which the stroke's width takes 0.12 s.
        p.moveTo(s * 0.3, s * 0.4);
        p.lineTo(c, s * 0.22);
        p.lineTo(s * 0.7, s * 0.4);
        p.moveTo(s * 0.3, s * 0.6);
        p.lineTo(c, s * 0.78);
        p.lineTo(s * 0.7, s * 0.6);
        return Glyph{p, false, s * 0.12};
    }
    if (name == QLatin1String("trash")) {
        // A lid with its handle over a tapering can with two ribs.
        p.moveTo(s * 0.16, s * 0.26);
        p.lineTo(s * 0.84, s * 0.26);
        p.moveTo(s * 0.4, s * 0.26);
        p.lineTo(s * 0.4, s * 0.14);
        p.lineTo(s * 0.6, s * 0.14);
        p.lineTo(s * 0.6, s * 0.26);
        // The can is left open at the top because the lid's line already closes it; both walls
        // start on that line.
        p.moveTo(s * 0.25, s * 0.26);
        p.lineTo(s * 0.3, s * 0.88);
        p.lineTo(s * 0.7, s * 0.88);
        p.lineTo(s * 0.75, s * 0.26);
        p.moveTo(s * 0.43, s * 0.4);
        p.lineTo(s * 0.44, s * 0.74);
        p.moveTo(s * 0.57, s * 0.4);
        p.lineTo(s * 0.56, s * 0.74);
        return Glyph{p, false, s * 0.09};
    }
    if (name == QLatin1String("plus")) {
        p.moveTo(c, s * 0.2);
        p.lineTo(c, s * 0.8);
        p.moveTo(s * 0.2, c);
        p.lineTo(s * 0.8, c);
        // The round caps add half the line width at each end, so the bars reach from 0.135 to
        // 0.865 s.
        return Glyph{p, false, s * 0.13};
    }
    if (name == QLatin1String("minus")) {
        p.moveTo(s * 0.2, c);
        p.lineTo(s * 0.8, c);
        return Glyph{p, false, s * 0.13};
    }
    if (name == QLatin1String("lock.fill")) {
        // A solid body under an open-bottomed shackle.
        p.addRoundedRect(QRectF(s * 0.18, s * 0.44, s * 0.64, s * 0.48), s * 0.08, s * 0.08);
        QPainterPath shackle;
        shackle.moveTo(s * 0.32, s * 0.46);
        shackle.lineTo(s * 0.32, s * 0.3);
        // A negative sweep runs clockwise: from the left post at 180 degrees over the top to the
        // right post.
        shackle.arcTo(QRectF(s * 0.32, s * 0.1, s * 0.36, s * 0.4), 180, -180);
        shackle.lineTo(s * 0.68, s * 0.46);
        QPainterPathStroker stroker;
        stroker.setWidth(s * 0.12);
        // The posts reach down to 0.46 s, a little into the body that starts at 0.44 s. Uniting
        // the areas merges that overlap instead of leaving it to the fill rule.
        p = p.united(stroker.createStroke(shackle));
        return Glyph{p, true, 0};
    }
    if (name == QLatin1String("wifi")) {
        // Three arcs over a dot.
        for (const double r : {0.46, 0.31, 0.16}) {
            // The three rings share one centre at 0.82 s, so the arcs run parallel. Each covers a
            // quarter turn, clockwise from 135 to 45 degrees.
            const QRectF ring(c - s * r, s * 0.82 - s * r, 2 * s * r, 2 * s * r);
            p.arcMoveTo(ring, 135);
            p.arcTo(ring, 135, -90);
        }
        // The pen is as wide as this circle's diameter, so stroking it gives a solid dot of radius
        // 0.1 s.
        p.addEllipse(QPointF(c, s * 0.8), s * 0.05, s * 0.05);
        return Glyph{p, false, s * 0.1};
    }
    if (name == QLatin1String("battery.75percent")) {
        // A case with its knob and three quarters of it filled.
        p.addRoundedRect(QRectF(s * 0.04, s * 0.3, s * 0.8, s * 0.4), s * 0.08, s * 0.08);
        // The knob is a single upright stroke, set just clear of the case's right edge at 0.84 s.
        p.moveTo(s * 0.92, s * 0.42);
        p.lineTo(s * 0.92, s * 0.58);
        QPainterPath level;
        level.addRect(QRectF(s * 0.12, s * 0.38, s * 0.48, s * 0.24));
        p.addPath(level);
        return Glyph{p, false, s * 0.07};
    }
    if (name == QLatin1String("arrow.up.arrow.down")) {
        // An arrow up on the left, one down on the right.
        p.moveTo(s * 0.34, s * 0.84);
        p.lineTo(s * 0.34, s * 0.16);
        // The inner arms of the two heads overlap sideways, at 0.52 and 0.48 s, but lie at
        // different heights, 0.34 and 0.66 s.
        p.moveTo(s * 0.16, s * 0.34);
        p.lineTo(s * 0.34, s * 0.16);
        p.lineTo(s * 0.52, s * 0.34);
        p.moveTo(s * 0.66, s * 0.16);
        p.lineTo(s * 0.66, s * 0.84);
        p.moveTo(s * 0.48, s * 0.66);
        p.lineTo(s * 0.66, s * 0.84);
        p.lineTo(s * 0.84, s * 0.66);
        return Glyph{p, false, s * 0.1};
    }
    if (name == QLatin1String("xmark")) {
        p.moveTo(s * 0.24, s * 0.24);
        p.lineTo(s * 0.76, s * 0.76);
        p.moveTo(s * 0.76, s * 0.24);
        p.lineTo(s * 0.24, s * 0.76);
        return Glyph{p, false, s * 0.13};
    }
    if (name == QLatin1String("arrow.clockwise")) {
        // Most of a ring, its arrowhead at the top right.
        const QRectF ring(s * 0.16, s * 0.16, s * 0.68, s * 0.68);
        p.arcMoveTo(ring, 60);
        p.arcTo(ring, 60, 300);
        // The sweep ends at 360 degrees, on the ring's rightmost point. Taking the position from
        // the path keeps the head attached when the ring's rectangle changes.
        const QPointF end = p.currentPosition();
        p.moveTo(end + QPointF(-s * 0.02, -s * 0.2));
        p.lineTo(end);
        p.lineTo(end + QPointF(-s * 0.2, s * 0.02));
        return Glyph{p, false, s * 0.09};
    }
    if (name == QLatin1String("arrow.up.right")) {
        // A diagonal stroke with its head's two arms at the top right.
        p.moveTo(s * 0.24, s * 0.76);
        p.lineTo(s * 0.74, s * 0.26);
        p.moveTo(s * 0.36, s * 0.26);
        p.lineTo(s * 0.74, s * 0.26);
        p.lineTo(s * 0.74, s * 0.64);
        return Glyph{p, false, s * 0.1};
    }
    if (name == QLatin1String("arrow.triangle.2.circlepath")) {
        // Two half rings chasing each other, each with its arrowhead.
        const QRectF ring(s * 0.14, s * 0.18, s * 0.72, s * 0.64);
        p.arcMoveTo(ring, 20);
        p.arcTo(ring, 20, 150);
        QPointF end = p.currentPosition();
        p.moveTo(end + QPointF(-s * 0.12, -s * 0.06));
        p.lineTo(end);
        p.lineTo(end + QPointF(s * 0.08, -s * 0.12));
        // The second half is the first turned by 180 degrees: the start angle moves from 20 to 200
        // and the head's offsets change sign. Each sweep of 150 degrees leaves a gap of 30 before
        // the other half. Change both halves together to keep the symmetry.
        p.arcMoveTo(ring, 200);
        p.arcTo(ring, 200, 150);
        end = p.currentPosition();
        p.moveTo(end + QPointF(s * 0.12, s * 0.06));
        p.lineTo(end);
        p.lineTo(end + QPointF(-s * 0.08, s * 0.12));
        return Glyph{p, false, s * 0.08};
    }
    if (name == QLatin1String("calendar")) {
        p.addRoundedRect(QRectF(s * 0.12, s * 0.18, s * 0.76, s * 0.68), s * 0.12, s * 0.12);
        p.moveTo(s * 0.12, s * 0.38);
        p.lineTo(s * 0.88, s * 0.38);
        // The two binder rings straddle the top edge at 0.18 s, running from 0.08 to 0.26 s, and
        // stop above the header line at 0.38 s.
        p.moveTo(s * 0.32, s * 0.08);
        p.lineTo(s * 0.32, s * 0.26);
        p.moveTo(s * 0.68, s * 0.08);
        p.lineTo(s * 0.68, s * 0.26);
        return Glyph{p, false, s * 0.09};
    }
    if (name == QLatin1String("return")) {
        // Down the right side, then left to the arrowhead.
        p.moveTo(s * 0.82, s * 0.2);
        p.lineTo(s * 0.82, s * 0.6);
        p.lineTo(s * 0.18, s * 0.6);
        p.moveTo(s * 0.38, s * 0.4);
        p.lineTo(s * 0.18, s * 0.6);
        p.lineTo(s * 0.38, s * 0.8);
        return Glyph{p, false, s * 0.11};
    }
    if (name == QLatin1String("info.circle")) {
        p.addEllipse(QPointF(c, c), s * 0.42, s * 0.42);
        p.moveTo(c, s * 0.45);
        p.lineTo(c, s * 0.72);
        // The circle is smaller than the pen, so its stroke closes into a dot of radius 0.065 s.
        p.addEllipse(QPointF(c, s * 0.3), s * 0.02, s * 0.02);
        return Glyph{p, false, s * 0.09};
    }
    if (name == QLatin1String("arrow.up")) {
        p.moveTo(c, s * 0.84);
        p.lineTo(c, s * 0.18);
        p.moveTo(s * 0.24, s * 0.44);
        p.lineTo(c, s * 0.18);
        p.lineTo(s * 0.76, s * 0.44);
        return Glyph{p, false, s * 0.15};
    }
    if (name == QLatin1String("arrow.right")) {
        p.moveTo(s * 0.16, c);
        p.lineTo(s * 0.82, c);
        p.moveTo(s * 0.56, s * 0.24);
        p.lineTo(s * 0.82, c);
        p.lineTo(s * 0.56, s * 0.76);
        return Glyph{p, false, s * 0.14};
    }
    if (name == QLatin1String("xmark.circle.fill")) {
        // The cross is cut out of the disc.
        p.addEllipse(QPointF(c, c), s * 0.46, s * 0.46);
        QPainterPath cross;
        cross.moveTo(s * 0.34, s * 0.34);
        cross.lineTo(s * 0.66, s * 0.66);
        cross.moveTo(s * 0.66, s * 0.34);
        cross.lineTo(s * 0.34, s * 0.66);
        QPainterPathStroker stroker;
        stroker.setWidth(s * 0.1);
        stroker.setCapStyle(Qt::RoundCap);
        // The lines of the cross have no area until the stroker widens them to 0.1 s; only then
        // can they be subtracted from the disc.
        p = p.subtracted(stroker.createStroke(cross));
        return Glyph{p, true, 0};
    }
    if (name == QLatin1String("key.fill")) {
        // A round bow with its hole, and a shaft with two teeth.
        p.addEllipse(QPointF(s * 0.28, c), s * 0.24, s * 0.24);
        p.addRect(QRectF(s * 0.46, c - s * 0.08, s * 0.5, s * 0.16));
        p.addRect(QRectF(s * 0.7, c, s * 0.09, s * 0.22));
        p.addRect(QRectF(s * 0.85, c, s * 0.09, s * 0.17));
        // Bow, shaft and teeth overlap, and an odd-even fill would leave those overlaps empty, so
        // they are merged first. The hole comes after the merge, which would otherwise absorb it.
        p = p.simplified();
        p.addEllipse(QPointF(s * 0.22, c), s * 0.08, s * 0.08);
        p.setFillRule(Qt::OddEvenFill);
        return Glyph{p, true, 0};
    }
    if (name == QLatin1String("doc.on.doc")) {
        // A sheet behind another, offset to the top left.
        p.moveTo(s * 0.22, s * 0.66);
        p.lineTo(s * 0.22, s * 0.1);
        p.lineTo(s * 0.6, s * 0.1);
        p.addRoundedRect(QRectF(s * 0.36, s * 0.24, s * 0.44, s * 0.6), s * 0.06, s * 0.06);
        return Glyph{p, false, s * 0.09};
    }
    if (name == QLatin1String("folder")) {
        p.moveTo(s * 0.1, s * 0.8);
        p.lineTo(s * 0.1, s * 0.22);
        p.lineTo(s * 0.38, s * 0.22);
        p.lineTo(s * 0.46, s * 0.32);
        p.lineTo(s * 0.9, s * 0.32);
        p.lineTo(s * 0.9, s * 0.8);
        p.closeSubpath();
        return Glyph{p, false, s * 0.09};
    }
    if (name == QLatin1String("arrow.triangle.branch")) {
        // One stem that forks into two arrows.
        p.moveTo(c, s * 0.9);
        p.lineTo(c, s * 0.52);
        p.lineTo(s * 0.24, s * 0.2);
        // Back to the fork, so that the right branch starts where the stem ends rather than at the
        // left tip.
        p.moveTo(c, s * 0.52);
        p.lineTo(s * 0.76, s * 0.2);
        p.moveTo(s * 0.2, s * 0.4);
        p.lineTo(s * 0.24, s * 0.2);
        p.lineTo(s * 0.44, s * 0.2);
        p.moveTo(s * 0.56, s * 0.2);
        p.lineTo(s * 0.76, s * 0.2);
        p.lineTo(s * 0.8, s * 0.4);
        return Glyph{p, false, s * 0.11};
    }
    if (name == QLatin1String("puzzlepiece.extension.fill")) {
        // A square piece with a knob on its top and on its right.
        p.addRoundedRect(QRectF(s * 0.12, s * 0.3, s * 0.56, s * 0.56), s * 0.06, s * 0.06);
        p.addEllipse(QPointF(s * 0.4, s * 0.24), s * 0.12, s * 0.12);
        p.addEllipse(QPointF(s * 0.74, s * 0.58), s * 0.12, s * 0.12);
        // Both knobs reach into the square, the top one down to 0.36 s past its edge at 0.3 s.
        // Merging keeps these overlaps solid.
        p = p.simplified();
        return Glyph{p, true, 0};
    }
    // An unknown name is no error: a mirrored lookup passes the empty result on, and paint() then
    // draws nothing.
    return std::nullopt;
}

// Like the other setters, this one signals and repaints on every call, even when the value stays
// the same. The name is not checked here but looked up when painting.
void Symbol::setName(const QString& name) {
    name_ = name;
    emit styleChanged();
    update();
}

void Symbol::setColor(const QColor& color) {
    color_ = color;
    emit styleChanged();
    update();
}

void Symbol::setPointSize(double size) {
    pointSize_ = size;
    emit styleChanged();
    update();
}

void Symbol::paint(QPainter* painter) {
    const auto g = glyph(name_, pointSize_);
    if (!g)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    // An 18-point glyph in an item 24 wide moves 3 to the right. With a point size above the
    // item's size the offset turns negative, and the glyph stays centred.
    painter->translate((width() - pointSize_) / 2, (height() - pointSize_) / 2);
    if (g->filled)
        painter->fillPath(g->path, color_);
    else
        painter->strokePath(g->path,
                            QPen(color_, g->lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}
