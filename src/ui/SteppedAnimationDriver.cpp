/*
 * Feeds Qt's animations from a millisecond counter: step() first lets queued starts through, then
 * adds to the counter and advances; start() takes the current count as zero.
 */
#include "ui/SteppedAnimationDriver.h"

#include <QCoreApplication>

SteppedAnimationDriver::SteppedAnimationDriver() {
    install();
}

SteppedAnimationDriver::~SteppedAnimationDriver() {
    uninstall();
}

void SteppedAnimationDriver::step(int milliseconds) {
    // New animations join the timer through a queued call.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    total_ += milliseconds;
    advance();
}

void SteppedAnimationDriver::start() {
    startedAt_ = total_;
    QAnimationDriver::start();
}
