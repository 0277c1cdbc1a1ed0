/*
 * Draws the thumb at a current rectangle that an animation moves toward the target. A new target
 * either glides or jumps, and a geometry change reapplies the target with a jump. Nothing is
 * placed or painted until the item has a positive width.
 */
#include "ui/PillThumb.h"

#include "ui/Colors.h"
#include "ui/Spring.h"
#include "ui/ViewEnvironment.h"

#include <QPainter>
#include <cmath>

PillThumb::PillThumb(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::NoButton);
    glide_.setEasingCurve(Spring::thumbEasing());
    glide_.setDuration(int(std::lround(Spring::thumb().settlingDuration() * 1000)));
    connect(&glide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        current_ = value.toRectF();
        update();
    });
}

void PillThumb::setFrame(const QRectF& frame) {
    move(frame.isNull() ? std::nullopt : std::optional(frame));
}

void PillThumb::move(const std::optional<QRectF>& target) {
    if (target == target_)
        return;
    // Decided before target_ is overwritten, because a glide needs a thumb already on screen and
    // both an old and a new target.
    const bool animate = placed_ && target_ && target && !ViewEnvironment::current().reduceMotion();
    target_ = target;
    emit frameChanged();
    apply(animate);
}

void PillThumb::apply(bool animated) {
    if (width() <= 0)
        return; // not laid out yet; the first layout applies it
    if (!target_) {
        glide_.stop();
        placed_ = false;
        update();
        return;
    }
    // This is the rectangle on screen even in mid-glide, so a new target continues from there.
    const QRectF from = current_;
    placed_ = true;
    glide_.stop();
    if (animated) {
        glide_.setStartValue(from);
        glide_.setEndValue(*target_);
        glide_.start();
    } else {
        current_ = *target_;
    }
    update();
}

void PillThumb::geometryChange(const QRectF& next, const QRectF& old) {
    QQuickPaintedItem::geometryChange(next, old);
    apply(false);
}

void PillThumb::paint(QPainter* painter) {
    if (!placed_)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    // A 1-point shadow falling downward, then the thumb (white 0.17, radius 7).
    painter->setBrush(Colors::pillThumbShadow());
    // The shadow is half a point larger on each side, so its radius grows from 7 to 7.5 to match.
    // Shifted down by 1, it shows 1.5 below the thumb and nothing above.
    painter->drawRoundedRect(current_.translated(0, 1).adjusted(-0.5, -0.5, 0.5, 0.5), 7.5, 7.5);
    painter->setBrush(Colors::pillThumb());
    painter->drawRoundedRect(current_, 7, 7);
}
