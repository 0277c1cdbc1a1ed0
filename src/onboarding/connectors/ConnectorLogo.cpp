/*
 * Paints a connector's picture, or a letter in its place, inside a rounded white square. Setting
 * an address starts load(), which takes a cached picture at once or waits for one in a coroutine,
 * and then asks for a repaint. The load counter ties each answer to the request that asked for it,
 * and paint() works only from the stored images.
 */
#include "onboarding/connectors/ConnectorLogo.h"

#include "onboarding/connectors/LogoCache.h"
#include "ui/Greyed.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>

ConnectorLogo::ConnectorLogo(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
}

QString ConnectorLogo::letter(const QString& title) {
    return title.isEmpty() ? QString() : title.left(1).toUpper();
}

void ConnectorLogo::setAddress(const QString& address) {
    // After the first load, setting the same address again does nothing, even if no picture came.
    if (address == address_ && (picture_ || load_ > 0))
        return;
    address_ = address;
    emit addressChanged();
    load();
}

void ConnectorLogo::setTitle(const QString& title) {
    if (title == title_)
        return;
    title_ = title;
    update();
    emit titleChanged();
}

void ConnectorLogo::setLetterColor(const QColor& color) {
    if (color == letterColor_)
        return;
    letterColor_ = color;
    update();
    emit titleChanged();
}

void ConnectorLogo::setSaturation(double saturation) {
    if (saturation == saturation_)
        return;
    saturation_ = saturation;
    update();
    emit titleChanged();
}

void ConnectorLogo::load() {
    // Counted before the early return, so an empty or cached address also cancels a pending
    // answer: if load 1 is waiting when load 2 starts, its answer finds 2 and is dropped.
    const int attempt = ++load_;
    const bool had = picture_.has_value();
    picture_ = address_.isEmpty() ? std::nullopt : LogoCache::cached(address_);
    grey_ = QImage();
    if (had != picture_.has_value())
        emit pictureChanged();
    update();
    if (picture_ || address_.isEmpty())
        return;
    // The item may be destroyed during the wait, hence the QPointer. The values go in as
    // parameters because a coroutine keeps those in its own frame, whereas captures would die with
    // the temporary lambda.
    QPointer<ConnectorLogo> self(this);
    [](QPointer<ConnectorLogo> self, QString address, int attempt) -> QCoro::Task<void> {
        const std::optional<QImage> image = co_await LogoCache::image(address);
        if (!self || self->load_ != attempt)
            co_return;
        const bool had = self->picture_.has_value();
        self->picture_ = image;
        self->grey_ = QImage();
        if (had != self->picture_.has_value())
            emit self->pictureChanged();
        self->update();
    }(self, address_, attempt);
}

void ConnectorLogo::paint(QPainter* painter) {
    const double s = std::min(width(), height());
    const QRectF box(0, 0, s, s);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    shape.addRoundedRect(box, 0.26 * s, 0.26 * s);
    painter->save();
    painter->setClipPath(shape);
    painter->fillPath(shape, Qt::white);
    // A null image counts for hasPicture() but is still painted as the letter.
    if (picture_ && !picture_->isNull()) {
        const QRectF room = box.adjusted(0.03 * s, 0.03 * s, -0.03 * s, -0.03 * s);
        // For s = 100 the room is 94 square, so a 200 by 100 picture becomes 94 by 47 and starts
        // at y = 26.5.
        QSizeF fit = QSizeF(picture_->size()).scaled(room.size(), Qt::KeepAspectRatio);
        const QRectF at(room.center().x() - fit.width() / 2, room.center().y() - fit.height() / 2,
                        fit.width(), fit.height());
        // Less saturation: the grey picture shows through the coloured one.
        if (saturation_ < 1) {
            // Made on the first paint that needs it and kept until load() clears it.
            if (grey_.isNull())
                grey_ = greyed(*picture_);
            painter->drawImage(at, grey_);
            painter->setOpacity(saturation_);
        }
        painter->drawImage(at, *picture_);
        painter->setOpacity(1);
    } else {
        QFont font = painter->font();
        font.setPixelSize(std::max(1, int(std::lround(0.44 * s))));
        font.setWeight(QFont::DemiBold);
        painter->setFont(font);
        painter->setPen(letterColor_);
        painter->drawText(box, Qt::AlignCenter, letter(title_));
    }
    // Lifts the rounded clip before the edge is drawn.
    painter->restore();
    QPainterPath edge;
    // Inset by half the pen's width so that the whole one-pixel line falls inside the box.
    edge.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 0.26 * s - 0.5, 0.26 * s - 0.5);
    painter->setPen(QPen(QColor(255, 255, 255, int(0.08 * 255)), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(edge);
}
