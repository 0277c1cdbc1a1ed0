/*
 * Paints the panel's background from a height, a caret position and a direction. Each setter
 * stores a changed value, emits the shared signal and schedules a repaint. Painting and
 * paintedSurface() both build their geometry from outline() when asked, so there is no cached path
 * to keep in step.
 */
#include "menu/panel/MenuSurface.h"

#include "menu/panel/MenuOutline.h"
#include "menu/panel/MenuSizing.h"
#include "ui/Colors.h"
#include "ui/SoftShadow.h"

#include <QPainter>
#include <QPainterPath>

MenuSurface::MenuSurface(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

void MenuSurface::setSurfaceHeight(double value) {
    if (value == surfaceHeight_)
        return;
    surfaceHeight_ = value;
    emit changed();
    update();
}

void MenuSurface::setCaretX(double value) {
    if (value == caretX_)
        return;
    caretX_ = value;
    emit changed();
    update();
}

void MenuSurface::setUpward(bool value) {
    if (value == upward_)
        return;
    upward_ = value;
    emit changed();
    update();
}

QPainterPath MenuSurface::outline() const {
    return MenuOutline::inWindow(surfaceHeight_, caretX_, upward_);
}

QRectF MenuSurface::paintedSurface() const {
    if (surfaceHeight_ <= 0)
        return {};
    // The bounding box includes the caret, so its height comes off the side it points from: the
    // bottom when upward, otherwise the top, where y grows downward.
    QRectF body = outline().boundingRect();
    if (upward_)
        body.setBottom(body.bottom() - MenuOutline::caretHeight);
    else
        body.setTop(body.top() + MenuOutline::caretHeight);
    return body;
}

void MenuSurface::paint(QPainter* painter) {
    if (surfaceHeight_ <= 0)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    // The order matters: the fill covers the part of the shadow under the body, and the hairline,
    // centred on the path, must come last or the fill would hide its inner half.
    const QPainterPath path = outline();
    // The shadow of the body; the caret's own would not show beside the bar.
    SoftShadow::paint(*painter, paintedSurface(), MenuOutline::radius, 14, QColor(0, 0, 0, 89),
                      QPointF(0, 8));
    painter->fillPath(path, Colors::menuBackground());
    QPen hairline(QColor(255, 255, 255, 36), 1);
    hairline.setCapStyle(Qt::FlatCap);
    hairline.setJoinStyle(Qt::RoundJoin);
    hairline.setMiterLimit(10);
    painter->strokePath(path, hairline);
}
