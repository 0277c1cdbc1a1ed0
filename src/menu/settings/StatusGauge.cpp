/*
 * Paints the status image in white in the middle of the item. Each setter stores its value, emits
 * the one signal they share and schedules a repaint; paint builds the image again from the three
 * values, so no picture is kept between frames.
 */
#include "menu/settings/StatusGauge.h"

#include "graphics/PelmStatusImage.h"

#include <QPainter>
#include <QQuickWindow>

StatusGauge::StatusGauge(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::NoButton);
    setImplicitSize(21, 18);
}

void StatusGauge::setLimited(bool limited) {
    limited_ = limited;
    emit valuesChanged();
    update();
}

void StatusGauge::setUsed(double value) {
    used_ = value;
    emit valuesChanged();
    update();
}

void StatusGauge::setBudget(double value) {
    budget_ = value;
    emit valuesChanged();
    update();
}

void StatusGauge::paint(QPainter* painter) {
    const StatusImage image = limited_ ? PelmStatusImage::image(used_, budget_)
                                       : PelmStatusImage::image(std::nullopt, std::nullopt);
    // Pixels are rendered at the window's ratio but drawn into a rect of logical size; without a
    // window the ratio is 1.
    const qreal scale = window() ? window()->effectiveDevicePixelRatio() : 1;
    const QImage picture = image.render(scale, Qt::white);
    const QRectF target((width() - image.size.width()) / 2, (height() - image.size.height()) / 2,
                        image.size.width(), image.size.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, picture);
}
