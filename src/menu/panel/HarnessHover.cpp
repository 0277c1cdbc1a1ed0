/*
 * Turns hover changes on a row and its card into a delayed show or hide, and holds a hide back
 * while HoverAim follows the pointer. The row and card setters both end in update(), which numbers
 * each decision; a delayed callback carries its number and does nothing once a newer one exists.
 */
#include "menu/panel/HarnessHover.h"

#include "platform/Scheduler.h"
#include "ui/CursorGate.h"
#include "ui/ViewEnvironment.h"

#include <QPointer>
#include <chrono>

void HarnessHover::setHighlighted(bool on) {
    if (highlighted_ != on) {
        highlighted_ = on;
        emit highlightedChanged();
    }
    // Runs even when the value is unchanged, so a repeated call starts the delay over.
    update();
}

void HarnessHover::setCardHovered(bool on) {
    if (cardHovered_ != on) {
        cardHovered_ = on;
        emit cardHoveredChanged();
    }
    update();
}

void HarnessHover::setShowing(bool on) {
    if (showing_ == on)
        return;
    showing_ = on;
    emit showingChanged();
}

void HarnessHover::update() {
    const int g = ++generation_;
    QPointer<HarnessHover> self(this);
    const bool show = highlighted_ || cardHovered_;
    // Only the hide of an open card tries an aim; when follow() returns false, the plain 120 ms
    // delay below applies.
    if (!show && showing_ && HoverAim::follow([self, g](bool arrived) {
            if (!arrived && self && self->generation_ == g)
                self->setShowing(false);
        }))
        return; // an arrival leaves the card open; its own hover re-evaluates then
    const auto delay = std::chrono::milliseconds(show ? 100 : 120);
    ViewEnvironment::current().scheduler->after(delay, [self, g, show] {
        if (self && self->generation_ == g)
            self->setShowing(show);
    });
}

HoverAim::Callback HarnessHover::claim(std::function<void()> action) {
    QPointer<HarnessHover> self(this);
    return [self, action = std::move(action)](bool arrived) {
        // highlighted_ is read when the aim ends, not when the claim was made.
        if (!arrived && self && self->highlighted_ && action)
            action();
    };
}

void HarnessHover::rowEntered() {
    if (CursorGate::armed())
        setHighlighted(true);
    QPointer<HarnessHover> self(this);
    auto take = [self] {
        if (self)
            emit self->claimRequested();
    };
    if (!HoverAim::inFlight())
        take();
    else
        HoverAim::whenSettled(claim(take));
}

void HarnessHover::rowLeft() {
    setHighlighted(false);
}
