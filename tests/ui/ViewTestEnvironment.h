#pragma once

#include "support/FakeScheduler.h"
#include "ui/SteppedAnimationDriver.h"
#include "ui/ViewEnvironment.h"

#include <QPointF>
#include <algorithm>
#include <chrono>

// The panel views' clock, delayed calls, animations and pointer under a test's control, for one
// test: time moves only in advance(), for delayed calls and animations alike.
struct ViewTestEnvironment {
    FakeScheduler scheduler;
    SteppedAnimationDriver animations;
    QPointF pointer;
    bool reduceMotion = false;
    bool recordingShortcut = false;
    ViewEnvironment::Override override{{
        &scheduler,
        &scheduler.clock(),
        [this] { return pointer; },
        [this] { return reduceMotion; },
        [this] { return recordingShortcut; },
    }};

    // In steps of at most 10 ms, delayed calls first, then animations.
    void advance(int milliseconds) {
        do {
            const int step = std::min(milliseconds, 10);
            scheduler.advance(std::chrono::milliseconds(step));
            animations.step(step);
            milliseconds -= step;
        } while (milliseconds > 0);
    }
};
