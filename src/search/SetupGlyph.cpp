/*
 * Paints one of three vector glyphs, picked by name, inside a square whose side is the point size.
 * The coordinates are fractions of that side, so one set of numbers serves each size. The setters
 * store their value, emit the one shared change signal and request a repaint, and paint reads the
 * stored values afresh.
 */
#include "search/SetupGlyph.h"

#include <QPainter>
#include <QPainterPath>

SetupGlyph::SetupGlyph(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void SetupGlyph::setName(const QString& name) {
    name_ = name;
    emit styleChanged();
    update();
}

void SetupGlyph::setColor(const QColor& color) {
    color_ = color;
    emit styleChanged();
    update();
}

void SetupGlyph::setPointSize(double size) {
    pointSize_ = size;
    emit styleChanged();
    // Without an explicit width or height in QML, the item takes this square as its size.
    setImplicitSize(size, size);
    update();
}

void SetupGlyph::paint(QPainter* painter) {
    const double s = pointSize_;
    painter->setRenderHint(QPainter::Antialiasing);
    // Centres the square: in an item 20 wide, a 13 point glyph starts at 3.5.
    painter->translate((width() - s) / 2, (height() - s) / 2);
    const QPen stroke(color_, s * 0.11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    QPainterPath p;
    if (name_ == QLatin1String("checkmark.circle.fill")) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(color_);
        painter->drawEllipse(QRectF(0, 0, s, s));
        p.moveTo(s * 0.28, s * 0.52);
        p.lineTo(s * 0.44, s * 0.68);
        p.lineTo(s * 0.73, s * 0.35);
        // Clear erases the tick from the disc just drawn, so the background shows through it. The
        // disc must come first, and the black of the pen is never seen.
        painter->setCompositionMode(QPainter::CompositionMode_Clear);
        painter->strokePath(p,
                            QPen(Qt::black, s * 0.12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    } else if (name_ == QLatin1String("arrow.up.right")) {
        p.moveTo(s * 0.2, s * 0.8);
        p.lineTo(s * 0.8, s * 0.2);
        p.moveTo(s * 0.35, s * 0.2);
        p.lineTo(s * 0.8, s * 0.2);
        p.lineTo(s * 0.8, s * 0.65);
        painter->strokePath(p, stroke);
    } else if (name_ == QLatin1String("return")) {
        p.moveTo(s * 0.82, s * 0.2);
        p.lineTo(s * 0.82, s * 0.6);
        p.lineTo(s * 0.18, s * 0.6);
        p.moveTo(s * 0.38, s * 0.4);
        p.lineTo(s * 0.18, s * 0.6);
        p.lineTo(s * 0.38, s * 0.8);
        painter->strokePath(p, stroke);
    }
}
