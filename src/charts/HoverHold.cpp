/*
 * Delays the opening and closing of a hover card so that short crossings don't flicker. Each
 * accepted set updates the held sources and takes a new generation number; the delayed step acts
 * only while that number is still the newest, so a later set or close cancels it.
 */
#include "charts/HoverHold.h"

#include "platform/Scheduler.h"
#include "ui/CursorGate.h"
#include "ui/ViewEnvironment.h"

#include <QPointer>
#include <chrono>

void HoverHold::set(Source source, bool on) {
    // Only enters are gated: a refused leave would keep its source in the set and hold the card
    // open.
    if (on && source != Source::card && !CursorGate::armed())
        return;
    if (on)
        sources_.insert(source);
    else
        sources_.erase(source);
    const int g = ++generation_;
    const bool show = !sources_.empty();
    QPointer<HoverHold> self(this);
    ViewEnvironment::current().scheduler->after(std::chrono::milliseconds(show ? 80 : 150),
                                                [self, g, show] {
                                                    if (self && self->generation_ == g)
                                                        self->setShowing(show);
                                                });
}

void HoverHold::close() {
    sources_.clear();
    ++generation_;
    setShowing(false);
}

void HoverHold::setShowing(bool on) {
    if (showing_ == on)
        return;
    showing_ = on;
    emit showingChanged();
}
