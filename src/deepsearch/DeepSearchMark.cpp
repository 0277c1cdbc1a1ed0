/*
 * Draws the seven-dot mark and animates it while work is under way. The setters and item changes
 * call follow, which starts or stops the timer; each tick requests a repaint, and paint reads the
 * clock to get a phase that dots turns into positions and opacities. Because the phase comes from
 * the time and not from a frame count, late or dropped frames do not slow the turning.
 */
#include "deepsearch/DeepSearchMark.h"

#include "platform/Clock.h"

#include <QDateTime>
#include <QPainter>
#include <QTimeZone>
#include <cmath>

DeepSearchMark::DeepSearchMark(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setImplicitSize(18, 18);
    // Integer division gives 33, plus 1 makes 34 ms, or about 29 frames a second; 33 ms would
    // slightly exceed 30.
    timer_.setInterval(1000 / 30 + 1); // at most 30 frames a second
    connect(&timer_, &QTimer::timeout, this, [this] { update(); });
}

std::vector<DeepSearchMark::Dot> DeepSearchMark::dots(QSizeF size, std::optional<double> phase) {
    // Sizes follow the width, and the height serves to centre the mark. At 18 wide the ring radius
    // is 6.48 and a dot 3.6 across, so the mark reaches 8.28 from the centre and fits within 9.
    const qreal w = size.width();
    const qreal r = 0.36 * w;
    const qreal d = 0.2 * w;
    const QPointF centre(w / 2, size.height() / 2);
    std::vector<Dot> out{{centre, d, 1}};
    for (int k = 0; k < 6; ++k) {
        const double angle = M_PI / 3 * k;
        qreal opacity = 1;
        if (phase) {
            // fmod keeps the sign of its first argument, hence the correction. At phase 0, dot 1
            // gets -1/6, corrected to 5/6, and an opacity of about 0.32, while dot 0 gets 0 and
            // full opacity.
            double f = std::fmod(*phase - k / 6.0, 1.0);
            if (f < 0)
                f += 1;
            opacity = 0.3 + 0.7 * (1 - f) * (1 - f);
        }
        // The y axis points down, so minus cosine puts dot 0 at the top and plus sine sends the
        // next ones clockwise.
        out.push_back({centre + QPointF(r * std::sin(angle), -r * std::cos(angle)), d, opacity});
    }
    return out;
}

double DeepSearchMark::phaseAt(const QDateTime& time) {
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return double(reference.msecsTo(time)) / 1000.0 * 1.4;
}

void DeepSearchMark::setColor(const QColor& color) {
    if (color == color_)
        return;
    color_ = color;
    emit colorChanged();
    update();
}

void DeepSearchMark::setWorking(bool working) {
    if (working == working_)
        return;
    working_ = working;
    emit workingChanged();
    follow();
    // When the timer has just been stopped, this repaint draws the still mark; otherwise the last
    // animated frame would stay on screen.
    update();
}

void DeepSearchMark::setReduceMotion(bool reduce) {
    if (reduce == reduceMotion_)
        return;
    reduceMotion_ = reduce;
    emit reduceMotionChanged();
    follow();
    update();
}

void DeepSearchMark::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickPaintedItem::itemChange(change, data);
    // Hiding the item or moving it to another window changes the outcome of follow without any
    // setter being called.
    if (change == ItemVisibleHasChanged || change == ItemSceneChange)
        follow();
}

void DeepSearchMark::follow() {
    // The animation runs while the mark is shown working, and stops with it.
    const bool animate = working_ && !reduceMotion_ && isVisible() && window();
    // Calling start on a running timer would restart its interval, so an active one is left alone.
    if (animate && !timer_.isActive())
        timer_.start();
    else if (!animate)
        timer_.stop();
}

void DeepSearchMark::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    std::optional<double> phase;
    if (working_ && !reduceMotion_)
        phase = phaseAt((clock_ ? clock_ : &Clock::system())->now());
    for (const Dot& dot : dots(size(), phase)) {
        QColor fill = color_;
        // Multiplying keeps a translucent colour translucent: alpha 0.5 on a dot of opacity 0.3
        // gives 0.15.
        fill.setAlphaF(float(color_.alphaF() * dot.opacity));
        painter->setBrush(fill);
        painter->drawEllipse(dot.center, dot.diameter / 2, dot.diameter / 2);
    }
}
