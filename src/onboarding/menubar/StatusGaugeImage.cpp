/*
 * Paints the menu bar's gauge mark into a Qt Quick item. Each setter stores its value, asks for a
 * repaint and signals the change; paint() then builds the image afresh at the window's pixel
 * ratio, or at 1 while the item is in no window.
 */
#include "onboarding/menubar/StatusGaugeImage.h"

#include "graphics/PelmStatusImage.h"

#include <QPainter>
#include <QQuickWindow>

StatusGaugeImage::StatusGaugeImage(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setImplicitSize(PelmStatusImage::width, PelmStatusImage::height);
}

void StatusGaugeImage::setUsed(double used) {
    used_ = used;
    update();
    emit changed();
}

void StatusGaugeImage::setBudget(double budget) {
    budget_ = budget;
    update();
    emit changed();
}

void StatusGaugeImage::setHasFigures(bool on) {
    hasFigures_ = on;
    update();
    emit changed();
}

void StatusGaugeImage::paint(QPainter* painter) {
    const qreal dpr = window() ? window()->effectiveDevicePixelRatio() : 1;
    // Without figures both values go in as nullopt, so a stored 0 is not passed on as a reading.
    const StatusImage image = hasFigures_ ? PelmStatusImage::image(used_, budget_)
                                          : PelmStatusImage::image(std::nullopt, std::nullopt);
    painter->drawImage(QRectF(0, 0, width(), height()), image.render(dpr, Qt::white));
}
