/*
 * Polls the policy through a chain of one-shot delayed jobs that share a State with the watch
 * object. Each job compares a fresh reading with the starting snapshot, then either schedules the
 * next job or marks the watch stopped and fired and runs the callback.
 */
#include "policy/PolicyWatch.h"

#include "platform/Blocking.h"
#include "policy/PolicyAccess.h"

#include <mutex>

struct PolicyWatch::State {
    std::mutex mutex;
    PolicySnapshot snapshot;
    std::function<void()> onChange;
    Blocking::DelayedJob next;
    bool stopped = false;
    bool fired = false;
};

namespace {

// The caller holds the mutex, since this replaces `next`, which stop() cancels under the same
// lock. The job keeps a weak pointer, as a strong one would let State own itself through `next`.
void schedule(const std::shared_ptr<PolicyWatch::State>& state) {
    std::weak_ptr<PolicyWatch::State> weak = state;
    state->next = Blocking::after(PolicyWatch::interval, [weak] {
        auto state = weak.lock();
        if (!state)
            return;
        {
            std::lock_guard lock(state->mutex);
            if (state->stopped)
                return;
        }
        const bool same = PolicyAccess::read() == state->snapshot;
        std::function<void()> onChange;
        {
            std::lock_guard lock(state->mutex);
            if (state->stopped)
                return;
            if (same) {
                schedule(state);
                return;
            }
            state->stopped = true;
            state->fired = true;
            // Copied out so that it runs unlocked: a callback calling stop() or fired() would
            // otherwise lock the mutex twice.
            onChange = state->onChange;
        }
        onChange();
    });
}

} // namespace

PolicyWatch::PolicyWatch(PolicySnapshot snapshot, std::function<void()> onChange)
    : state_(std::make_shared<State>()) {
    state_->snapshot = std::move(snapshot);
    state_->onChange = std::move(onChange);
    std::lock_guard lock(state_->mutex);
    schedule(state_);
}

PolicyWatch::~PolicyWatch() {
    stop();
}

void PolicyWatch::stop() {
    std::lock_guard lock(state_->mutex);
    state_->stopped = true;
    state_->next.cancel();
}

bool PolicyWatch::fired() const {
    std::lock_guard lock(state_->mutex);
    return state_->fired;
}
