#include "menu/settings/StatusGauge.h"

#include "graphics/PelmStatusImage.h"

#include <QPainter>
#include <QQuickWindow>

namespace {

std::optional<double> number(const QVariant& value) {
    bool ok = false;
    const double n = value.toDouble(&ok);
    return value.isValid() && !value.isNull() && ok ? std::optional(n) : std::nullopt;
}

} // namespace

StatusGauge::StatusGauge(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::NoButton);
    setImplicitSize(21, 18);
}

void StatusGauge::setUsed(const QVariant& value) {
    used_ = value;
    emit valuesChanged();
    update();
}

void StatusGauge::setBudget(const QVariant& value) {
    budget_ = value;
    emit valuesChanged();
    update();
}

void StatusGauge::paint(QPainter* painter) {
    const StatusImage image = PelmStatusImage::image(number(used_), number(budget_));
    const qreal scale = window() ? window()->effectiveDevicePixelRatio() : 1;
    const QImage picture = image.render(scale, Qt::white);
    const QRectF target((width() - image.size.width()) / 2, (height() - image.size.height()) / 2,
                        image.size.width(), image.size.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, picture);
}
