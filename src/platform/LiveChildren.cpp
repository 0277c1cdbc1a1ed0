#include "platform/LiveChildren.h"

#include "platform/ChildProcess.h"

#include <csignal>

LiveChildren& LiveChildren::shared() {
    static LiveChildren* live = new LiveChildren; // outlives every run, also at exit
    return *live;
}

LiveChildren::Entry::Entry(ChildProcess* child) : child_(child) {
    if (child_)
        shared().add(child_);
}

LiveChildren::Entry::~Entry() {
    if (child_)
        shared().remove(child_);
}

void LiveChildren::add(ChildProcess* child) {
    std::lock_guard lock(mutex_);
    children_.insert(child);
    if (ending_) // a run that begins on the way out never starts
        child->cancel();
}

void LiveChildren::remove(ChildProcess* child) {
    std::lock_guard lock(mutex_);
    children_.erase(child);
    changed_.notify_all();
}

void LiveChildren::endAll(std::chrono::milliseconds grace) {
    std::unique_lock lock(mutex_);
    ending_ = true;
    for (ChildProcess* child : children_)
        child->cancel();
    const auto margin = std::chrono::seconds(1);
    if (!changed_.wait_for(lock, grace + margin, [&] { return children_.empty(); })) {
        // A run that did not get there itself (a callback that blocks): not yet reaped, so the
        // group is still the child's.
        for (ChildProcess* child : children_)
            if (const pid_t pid = child->pid(); pid > 0)
                ::kill(-pid, SIGKILL);
        changed_.wait_for(lock, margin, [&] { return children_.empty(); });
    }
    ending_ = false;
}
