/*
 * Scrolls an overflowing label back and forth by chaining timed waits and glides. Changes of width
 * or of the running wish lead to restart, which takes a new run number and begins a loop or
 * returns the text to its start. The animation's value is the one source of the offset, and the
 * fades are announced again whenever the offset or a width changes.
 */
#include "charts/MarqueeState.h"

#include "platform/Scheduler.h"
#include "ui/ViewEnvironment.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

MarqueeState::MarqueeState(QObject* parent) : QObject(parent) {
    connect(this, &MarqueeState::offsetChanged, this, &MarqueeState::fadesChanged);
    connect(this, &MarqueeState::textWidthChanged, this, &MarqueeState::fadesChanged);
    connect(this, &MarqueeState::boxWidthChanged, this, &MarqueeState::fadesChanged);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        offset_ = value.toDouble();
        emit offsetChanged();
    });
}

void MarqueeState::setTextWidth(double width) {
    if (width == textWidth_)
        return;
    textWidth_ = width;
    emit textWidthChanged();
    restart();
}

void MarqueeState::setBoxWidth(double width) {
    if (width == boxWidth_)
        return;
    boxWidth_ = width;
    emit boxWidthChanged();
    restart();
}

void MarqueeState::setRunning(bool running) {
    if (running == running_)
        return;
    running_ = running;
    emit runningChanged();
    restart();
}

// Starts from the current offset, so a glide that interrupts another goes on without a jump.
void MarqueeState::glide(double to, double seconds, QEasingCurve::Type easing) {
    lastMove_ = {to, seconds, easing};
    animation_.stop();
    animation_.setStartValue(offset_);
    animation_.setEndValue(to);
    animation_.setDuration(int(std::lround(seconds * 1000)));
    animation_.setEasingCurve(easing);
    animation_.start();
}

// The step may use its owner freely, because it runs only if the object still exists and no
// restart has come since.
void MarqueeState::after(double seconds, int run, std::function<void()> step) {
    QPointer<MarqueeState> self(this);
    ViewEnvironment::current().scheduler->after(
        std::chrono::milliseconds(std::lround(seconds * 1000)),
        [self, run, step = std::move(step)] {
            if (self && self->run_ == run)
                step();
        });
}

void MarqueeState::restart() {
    const int run = ++run_; // a wait of the previous loop ends without a step
    const double overflow = std::max(textWidth_ - boxWidth_, 0.0);
    if (running_ && overflow > 0.5) {
        looping_ = true;
        // An overflow of 80 points takes 2.5 s; one of 10 would take 0.31 s and is raised to 0.6
        // s.
        loop(run, overflow, std::max(overflow * 0.03125, 0.6));
        return;
    }
    looping_ = false;
    if (offset_ != 0)
        glide(0, 0.25, QEasingCurve::OutCubic);
}

// Each wait starts together with its glide, so it must span the glide and the rest after it: for d
// = 2.5 the way back begins 3.7 s after the way out and lasts 1.5 s.
void MarqueeState::loop(int run, double overflow, double d) {
    after(0.45, run, [this, run, overflow, d] {
        glide(overflow, d, QEasingCurve::InOutCubic);
        after(d + 1.2, run, [this, run, overflow, d] {
            glide(0, 0.6 * d, QEasingCurve::InOutCubic);
            after(0.6 * d + 0.8, run, [this, run, overflow, d] { loop(run, overflow, d); });
        });
    });
}
