/*
 * Draws the spinner from cached pictures, one per leading spoke. The clock picks the spoke:
 * looksNew() compares it with the one last seen to report a change, and paint() reads it afresh to
 * choose the picture, stroking it through drawSpokes() only if that slot is still empty.
 */
#include "ui/ActivityIndicator.h"

#include "ui/ViewEnvironment.h"

#include <QPainter>
#include <cmath>

ActivityIndicator::ActivityIndicator(QQuickItem* parent) : TickingItem(0, parent) {
    setImplicitSize(12, 12);
}

void ActivityIndicator::setColor(const QColor& color) {
    color_ = color;
    emit colorChanged();
    update();
}

namespace {

int leadingSpoke() {
    const double t = ViewEnvironment::referenceSeconds();
    // The fraction of the current second picks one of 12 steps: 7.5 s gives 0.5 * 12 = 6.
    return int(std::floor((t - std::floor(t)) * 12));
}

} // namespace

bool ActivityIndicator::looksNew() {
    const int lead = leadingSpoke();
    if (lead == lead_)
        return false;
    lead_ = lead;
    return true;
}

void ActivityIndicator::drawSpokes(QPainter& painter, int lead) const {
    const double r = std::min(width(), height()) / 2;
    painter.translate(width() / 2, height() / 2);
    for (int i = 0; i < 12; ++i) {
        QColor spoke(color_);
        // Adding 12 keeps the remainder from going negative. With lead 3, spoke 3 gets alpha 0.15,
        // spoke 4 about 0.22 and spoke 2, the last in the cycle, 0.9.
        spoke.setAlphaF(float(0.15 + 0.75 * ((i - lead + 12) % 12) / 11.0));
        painter.setPen(QPen(spoke, r * 0.22, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -r * 0.45), QPointF(0, -r * 0.9));
        painter.rotate(30);
    }
}

void ActivityIndicator::paint(QPainter* painter) {
    // Twelve looks in all: each is stroked once into a picture of the painter's own device, and
    // put down again pixel for pixel over the transparent ground the item is painted on.
    QPaintDevice* device = painter->device();
    const Look look{size(), QSize(device->width(), device->height()), device->devicePixelRatio(),
                    painter->worldTransform(), color_};
    // A change of size, device, transform or colour outdates all twelve pictures, so they are
    // dropped together and stroked again as their turns come.
    if (!(look == look_)) {
        look_ = look;
        for (QImage& picture : pictures_)
            picture = QImage();
    }
    const int lead = leadingSpoke();
    QImage& picture = pictures_[size_t(lead)];
    if (picture.isNull()) {
        picture = QImage(look.pixels, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(look.ratio);
        picture.fill(Qt::transparent);
        QPainter spokes(&picture);
        spokes.setRenderHints(painter->renderHints() | QPainter::Antialiasing);
        spokes.setWorldTransform(look.transform);
        drawSpokes(spokes, lead);
    }
    painter->save();
    // The picture already contains the transform; leaving it set would apply it twice.
    painter->resetTransform();
    painter->drawImage(QPointF(0, 0), picture);
    painter->restore();
}
