/*
 * Draws the switch from a single number, `position_`, which runs from 0 (off) to 1 (on) and sets
 * both the fill and the knob's place. setOn() changes the logical state at once and lets `glide_`
 * move the number after it, each step asking for a repaint. During QML construction the number
 * jumps straight to its target instead.
 */
#include "menu/settings/PelmSwitchIndicator.h"

#include "ui/Colors.h"
#include "ui/Motion.h"

#include <QPainter>
#include <cmath>

PelmSwitchIndicator::PelmSwitchIndicator(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::NoButton);
    setImplicitSize(capsuleWidth, capsuleHeight);
    glide_.setDuration(glideMilliseconds);
    // The same ease-out as the caret's glide.
    glide_.setEasingCurve(Motion::caretEasing());
    connect(&glide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        position_ = value.toDouble();
        update();
    });
}

void PelmSwitchIndicator::setOn(bool on) {
    if (on == on_)
        return;
    on_ = on;
    emit isOnChanged();
    const double target = on ? 1 : 0;
    glide_.stop();
    // The first value, set while QML builds the item, is where it starts, not a change.
    if (!isComponentComplete()) {
        position_ = target;
        update();
        return;
    }
    // Starting from the current position lets a reversal carry on without a jump: switched off at
    // 0.6, it glides from 0.6 to 0.
    glide_.setStartValue(position_);
    glide_.setEndValue(target);
    glide_.start();
}

void PelmSwitchIndicator::componentComplete() {
    QQuickPaintedItem::componentComplete();
    position_ = on_ ? 1 : 0;
}

void PelmSwitchIndicator::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    const QRectF capsule((width() - capsuleWidth) / 2, (height() - capsuleHeight) / 2, capsuleWidth,
                         capsuleHeight);

    // Translucent white blending into the accent.
    const QColor off(255, 255, 255, int(0.18 * 255));
    const QColor& onColor = Colors::corvaneAccent();
    // Alpha is blended as well: it starts at 45, from int(0.18 * 255), and halfway to 255 it is
    // 150.
    const auto mix = [this](int from, int to) {
        return int(std::lround(from + (to - from) * position_));
    };
    painter->setBrush(QColor(mix(off.red(), onColor.red()), mix(off.green(), onColor.green()),
                             mix(off.blue(), onColor.blue()), mix(off.alpha(), 255)));
    painter->drawRoundedRect(capsule, capsuleHeight / 2, capsuleHeight / 2);

    const QPointF centre = capsule.center() + QPointF(knobOffset(), 0);
    // The faint shadow, slightly larger and half a point lower, must be drawn before the knob that
    // covers it.
    painter->setBrush(QColor(0, 0, 0, int(0.12 * 255)));
    painter->drawEllipse(centre + QPointF(0, 0.5), 7.5, 7.5);
    painter->setBrush(Qt::white);
    painter->drawEllipse(centre, 7, 7);
}
