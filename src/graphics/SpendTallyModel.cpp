/*
 * Feeds the time, scene and driver to the tally and publishes the resulting frame. Each setter
 * refreshes before it emits its own signal, so a handler of that signal already reads the new
 * figures.
 */
#include "graphics/SpendTallyModel.h"

#include "graphics/StrategyLoopModel.h"

#include <limits>

void SpendTallyModel::setDriver(ConnectDriver* driver) {
    driver_ = driver;
    refresh();
    emit driverChanged();
}

void SpendTallyModel::setScene(const RouteScene& scene) {
    scene_ = scene;
    refresh();
    emit sceneChanged();
}

void SpendTallyModel::setNow(double now) {
    now_ = now;
    refresh();
    emit nowChanged();
}

QColor SpendTallyModel::leftColor() const {
    return StrategyLoopModel::colour(frame_.left.ink);
}

QColor SpendTallyModel::rightColor() const {
    return StrategyLoopModel::colour(frame_.right.ink);
}

void SpendTallyModel::refresh() {
    const double startedAt =
        driver_ ? driver_->startedAt() : std::numeric_limits<double>::infinity();
    // Without a driver the infinite start keeps advance from writing to the idle cache, so it
    // stays at zero.
    const SpendTally::Frame frame =
        SpendTally::advance(driver_ ? driver_->tally() : idle_, startedAt, scene_, now_);
    // Most frames change no figure: their bindings are left alone.
    if (frame == frame_)
        return;
    // Stored before the signal, as the bindings read it back through the getters.
    frame_ = frame;
    emit frameChanged();
}
