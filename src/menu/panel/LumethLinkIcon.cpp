/*
 * Draws a two-stroke icon in a settable colour and line width. path() maps fixed grid coordinates
 * onto a rectangle, and paint() strokes the result over the item's current size.
 */
#include "menu/panel/LumethLinkIcon.h"

#include <QPainter>
#include <algorithm>

LumethLinkIcon::LumethLinkIcon(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

QPainterPath LumethLinkIcon::path(const QRectF& rect) {
    // The shorter side sets the scale: a 32 by 24 rectangle gives s = 1.5 and an origin of (4, 0).
    const double s = std::min(rect.width(), rect.height()) / 16;
    const QPointF origin(rect.center().x() - 8 * s, rect.center().y() - 8 * s);
    auto at = [&](double u, double v) {
        return origin + QPointF(u * s, v * s);
    };
    QPainterPath p;
    p.moveTo(at(6.818, 8.591));
    p.cubicTo(at(7.331, 9.278), at(8.118, 9.707), at(8.973, 9.769));
    p.cubicTo(at(9.828, 9.83), at(10.668, 9.517), at(11.274, 8.911));
    p.lineTo(at(13.046, 7.136));
    p.cubicTo(at(13.866, 6.286), at(14.101, 5.029), at(13.645, 3.94));
    p.cubicTo(at(13.188, 2.85), at(12.127, 2.137), at(10.946, 2.125));
    p.cubicTo(at(10.172, 2.118), at(9.426, 2.416), at(8.869, 2.955));
    p.lineTo(at(7.852, 3.966));
    // The second stroke is the first turned by 180 degrees about (8, 8), to within rounding:
    // (13.046, 7.136) becomes (2.954, 8.864). A change to one needs the matching change here.
    p.moveTo(at(9.182, 7.408));
    p.cubicTo(at(8.669, 6.722), at(7.882, 6.292), at(7.028, 6.231));
    p.cubicTo(at(6.173, 6.169), at(5.333, 6.482), at(4.727, 7.088));
    p.lineTo(at(2.954, 8.864));
    p.cubicTo(at(2.134, 9.714), at(1.899, 10.971), at(2.355, 12.06));
    p.cubicTo(at(2.812, 13.15), at(3.873, 13.863), at(5.054, 13.875));
    p.cubicTo(at(5.828, 13.882), at(6.574, 13.584), at(7.131, 13.045));
    p.lineTo(at(8.141, 12.034));
    return p;
}

void LumethLinkIcon::setColor(const QColor& color) {
    color_ = color;
    emit styleChanged();
    update();
}

void LumethLinkIcon::setLineWidth(double width) {
    lineWidth_ = width;
    emit styleChanged();
    update();
}

void LumethLinkIcon::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    // The line width is not multiplied by s, so a larger item gets a relatively thinner line.
    QPen pen(color_, lineWidth_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter->strokePath(path(QRectF(0, 0, width(), height())), pen);
}
