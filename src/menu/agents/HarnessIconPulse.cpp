/*
 * Runs the pulse as a chain of one-shot timers, each beat setting the next opacity and arming the
 * one after. The pending timer is also the only record that the pulse is beating.
 */
#include "menu/agents/HarnessIconPulse.h"

#include "ui/ViewEnvironment.h"

#include <QPointer>
#include <chrono>

HarnessIconPulse::HarnessIconPulse(QObject* parent) : QObject(parent) {}

// The next beat finds the pulse gone and ends the timer by not arming another.
HarnessIconPulse::~HarnessIconPulse() = default;

void HarnessIconPulse::set(double opacity, int duration, bool easesInOut) {
    opacity_ = opacity;
    duration_ = duration;
    easesInOut_ = easesInOut;
    emit opacityChanged();
}

void HarnessIconPulse::update(std::optional<bool> pending, bool enabled, bool animated) {
    // Only the presence of a pending change counts here, not its value.
    if (!pending) {
        timer_.cancel();
        set(enabled ? 1 : dim, animated ? settleMilliseconds : 0, false);
        return;
    }
    // Repeated updates during a switch must not add a step, or the swing would lose its rhythm.
    if (beating())
        return;
    step();
    armBeat();
}

void HarnessIconPulse::step() {
    set(opacity_ < 0.8 ? 1 : dim, beatMilliseconds, true);
}

void HarnessIconPulse::stop() {
    timer_.cancel();
}

void HarnessIconPulse::armBeat() {
    QPointer<HarnessIconPulse> self(this);
    timer_ = ViewEnvironment::current().scheduler->after(
        std::chrono::milliseconds(beatMilliseconds), [self] {
            if (!self)
                return;
            self->step();
            self->armBeat();
        });
}
