/*
 * Keeps one process-wide environment and a pointer to the replacement in force. current() prefers
 * the replacement, and the clock helpers read through it, so an Override shifts them too.
 * Overrides nest like a stack: each puts back the pointer it displaced, so they must be destroyed
 * in reverse order of creation.
 */
#include "ui/ViewEnvironment.h"

#include "platform/Clock.h"
#include "platform/ReduceMotion.h"
#include "platform/Scheduler.h"

#include <QCursor>

namespace {

// Read again at each question, so the hook may be set long after the environment is built; until
// then the answer is false.
std::function<bool()>& recordingHook() {
    static std::function<bool()> hook;
    return hook;
}

ViewEnvironment& system() {
    static ViewEnvironment environment{
        &Scheduler::mainThread(),
        &Clock::system(),
        [] { return QPointF(QCursor::pos()); },
        [] { return ReduceMotion::requested(); },
        [] { return recordingHook() && recordingHook()(); },
    };
    return environment;
}

ViewEnvironment*& active() {
    static ViewEnvironment* environment = nullptr;
    return environment;
}

} // namespace

const ViewEnvironment& ViewEnvironment::current() {
    return active() ? *active() : system();
}

void ViewEnvironment::setRecordingShortcut(std::function<bool()> recording) {
    recordingHook() = std::move(recording);
}

// Starts from a copy of the environment in force, so members left unset carry over from an outer
// Override.
ViewEnvironment::Override::Override(ViewEnvironment replacement)
    : previous_(active()), mine_(new ViewEnvironment(current())) {
    if (replacement.scheduler)
        mine_->scheduler = replacement.scheduler;
    if (replacement.clock)
        mine_->clock = replacement.clock;
    if (replacement.pointer)
        mine_->pointer = std::move(replacement.pointer);
    if (replacement.reduceMotion)
        mine_->reduceMotion = std::move(replacement.reduceMotion);
    if (replacement.recordingShortcut)
        mine_->recordingShortcut = std::move(replacement.recordingShortcut);
    active() = mine_;
}

ViewEnvironment::Override::~Override() {
    active() = previous_;
    delete mine_;
}

QDateTime ViewEnvironment::now() {
    return current().clock->now();
}

double ViewEnvironment::referenceSeconds() {
    // 978307200 s separate 1970 from 2001.
    return double(current().clock->now().toMSecsSinceEpoch()) / 1000.0 - 978307200.0;
}
