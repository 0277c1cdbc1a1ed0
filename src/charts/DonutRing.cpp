/*
 * Paints the segments the rules object supplies, each at its own opacity. A focus change computes
 * new target opacities, and the animation moves the shown ones from where they were to those
 * targets, repainting at each step. The three lists run parallel to the segments by index.
 */
#include "charts/DonutRing.h"

#include "charts/HistoryDonutModel.h"
#include "ui/Colors.h"

#include <QPainter>

DonutRing::DonutRing(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::NoButton);
    setImplicitSize(120, 120);
    fade_.setStartValue(0.0);
    fade_.setEndValue(1.0);
    fade_.setDuration(120);
    fade_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // Halfway through, a segment going from 1 to 0.3 is drawn at 0.65.
        const double t = value.toDouble();
        for (std::size_t i = 0; i < shown_.size(); ++i)
            shown_[i] = from_[i] + (to_[i] - from_[i]) * t;
        update();
    });
}

void DonutRing::setRules(HistoryDonutModel* rules) {
    if (!rules_.set(rules))
        return;
    rules_.on(&HistoryDonutModel::focusChanged, &DonutRing::refocus);
    emit rulesChanged();
    shown_ = to_ = targets();
    update();
}

std::vector<double> DonutRing::targets() const {
    std::vector<double> out;
    if (!rules_)
        return out;
    // With nothing focused every segment is at 1, so the dimming needs both a focus and a segment
    // that is not active.
    for (const HistoryDonutModel::Segment& s : rules_->shownSegments())
        out.push_back(s.active || !rules_->focused() ? 1 : 0.3);
    return out;
}

void DonutRing::refocus() {
    std::vector<double> next = targets();
    // Equal opacities do not mean equal segments: their angles or colours may have moved, so it
    // still repaints.
    if (next == to_) {
        update();
        return;
    }
    // Same segments: ease from where they are; new segments: show at once.
    if (next.size() != shown_.size()) {
        // Opacities are paired by index, so lists of different lengths cannot be eased into one
        // another.
        fade_.stop();
        shown_ = to_ = next;
        update();
        return;
    }
    // Starting from what is shown, not from the old target, avoids a jump when the focus changes
    // in the middle of a fade.
    from_ = shown_;
    to_ = std::move(next);
    // Starting an animation that is already running does nothing, so it is stopped first to begin
    // again from zero.
    fade_.stop();
    fade_.start();
}

void DonutRing::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF circle(width() / 2 - 50, height() / 2 - 50, 100, 100);
    painter->setPen(QPen(Colors::historyTrack(), 14, Qt::SolidLine, Qt::FlatCap));
    painter->drawEllipse(circle);
    if (!rules_)
        return;
    const auto& segments = rules_->shownSegments();
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const HistoryDonutModel::Segment& s = segments[i];
        painter->setOpacity(i < shown_.size() ? shown_[i] : 1);
        // A segment from 0.25 to 0.5 starts at (90 - 90) * 16 = 0, which is three o'clock, and
        // spans -1440, a quarter turn clockwise.
        painter->setPen(QPen(QColor(QRgb(s.hex)), 14, Qt::SolidLine, Qt::FlatCap));
        // From twelve o'clock clockwise; Qt counts sixteenths of a degree counter-clockwise
        // from three o'clock.
        painter->drawArc(circle, int(std::lround((90 - s.start * 360) * 16)),
                         -int(std::lround((s.end - s.start) * 360 * 16)));
    }
    painter->setOpacity(1);
}
