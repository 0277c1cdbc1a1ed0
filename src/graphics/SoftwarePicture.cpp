#include "graphics/SoftwarePicture.h"

#include <QQuickWindow>
#include <QSGImageNode>

namespace SoftwarePicture {

QSGNode* node(QSGNode* old, QQuickItem& item, const std::function<QImage(QSize pixels)>& draw) {
    QQuickWindow* window = item.window();
    const QSize pixels = (item.size() * window->effectiveDevicePixelRatio()).toSize();
    const QImage picture = pixels.isEmpty() ? QImage() : draw(pixels);
    if (picture.isNull()) {
        delete old;
        return nullptr;
    }
    auto* image = static_cast<QSGImageNode*>(old);
    if (!image)
        image = window->createImageNode();
    image->setTexture(window->createTextureFromImage(picture));
    image->setOwnsTexture(true);
    image->setRect(item.boundingRect());
    return image;
}

} // namespace SoftwarePicture
