/*
 * Counts running jobs under a mutex so that wait can sleep on a condition variable until end
 * brings the count back to zero.
 */
#include "commandbar/CommandBarJobs.h"

void CommandBarJobs::begin() {
    std::lock_guard guard(lock_);
    ++running_;
}

void CommandBarJobs::end() {
    std::lock_guard guard(lock_);
    if (--running_ == 0)
        done_.notify_all();
}

void CommandBarJobs::wait() {
    std::unique_lock guard(lock_);
    done_.wait(guard, [this] { return running_ == 0; });
}

bool CommandBarJobs::idle() const {
    std::lock_guard guard(lock_);
    return running_ == 0 && publishing_ == 0;
}
