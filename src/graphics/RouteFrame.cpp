#include "graphics/RouteFrame.h"

#include "graphics/RouteClock.h"
#include "ui/FrameTicker.h"
#include "ui/ViewEnvironment.h"

namespace {

constexpr int interval = 16;

} // namespace

RouteFrame& RouteFrame::shared() {
    static RouteFrame* frame = new RouteFrame;
    return *frame;
}

void RouteFrame::sample() {
    now_ = RouteClock::now();
    emit ticked();
}

void RouteFrame::listen() {
    if (listeners_++ > 0)
        return;
    const auto& reduce = ViewEnvironment::current().reduceMotion;
    still_ = reduce && reduce();
    now_ = RouteClock::now();
    if (!still_) {
        FrameTicker& ticker = FrameTicker::every(interval);
        ticker_.set(&ticker);
        ticker_.on(&FrameTicker::tick, &RouteFrame::sample);
        ticker.listen();
    }
}

void RouteFrame::leave() {
    if (listeners_ == 0 || --listeners_ > 0)
        return;
    if (!still_) {
        ticker_.set(nullptr);
        FrameTicker::every(interval).leave();
    }
}

void RouteFrame::refresh() {
    if (still_ && listeners_ > 0)
        sample();
}
