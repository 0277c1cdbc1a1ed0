/*
 * Rasterises a status image at a given scale, and tints it when it is a template.
 */
#include "graphics/StatusImage.h"

#include <cmath>

QImage StatusImage::render(qreal scale, const QColor& color) const {
    if (isNull())
        return {};
    // Rounded up so no edge is cut: 22 points at 1.25 take 28 pixels.
    QImage image(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        draw(painter);
        if (isTemplate) {
            painter.resetTransform();
            // Replaces the colour but keeps the drawn alpha, so smooth edges survive.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(image.rect(), color);
        }
    }
    image.setDevicePixelRatio(scale);
    return image;
}
