#include "graphics/RouteFrame.h"

#include "graphics/RouteClock.h"
#include "ui/FrameTicker.h"
#include "ui/ViewEnvironment.h"

#include <QQuickWindow>

namespace {

// Every display frame where a GPU draws; every other one where the scene graph paints on the
// CPU, which pays for each frame of the illustration in full (twice what a plain animation of
// its size costs). 30 ms takes every second 60 Hz frame whether frames come at 16 or 17 ms.
constexpr int gpuInterval = 16;
constexpr int cpuInterval = 30;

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
        // Listeners follow only while shown in a window, so the scene graph is chosen by now.
        interval_ = QQuickWindow::sceneGraphBackend() == QLatin1String("software") ? cpuInterval
                                                                                   : gpuInterval;
        FrameTicker& ticker = FrameTicker::every(interval_);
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
        FrameTicker::every(interval_).leave();
    }
}

void RouteFrame::refresh() {
    if (still_ && listeners_ > 0)
        sample();
}
