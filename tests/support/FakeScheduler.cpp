/*
 * Keeps delayed calls in a map sorted by due time and runs them from advance(), on the caller's
 * stack, with no thread or real waiting. The fake clock is moved to each call's due time before
 * the call runs, so code that reads the clock sees the moment it asked for. Cancelled calls stay
 * in the map until prune() drops them, which is why the const look-ups skip finished entries
 * themselves.
 */
#include "support/FakeScheduler.h"

#include <algorithm>

FakeScheduler::FakeScheduler(FakeClock* clock) : clock_(clock ? clock : &ownClock_) {}

Scheduler::Handle FakeScheduler::after(std::chrono::milliseconds delay,
                                       std::function<void()> call) {
    auto state = std::make_shared<Handle::State>();
    const auto due = clock_->monotonic() + std::max(delay, std::chrono::milliseconds(0));
    // The sequence number keeps keys unique, so two calls due at the same moment both stay, in the
    // order made.
    calls_.emplace(Key{due, sequence_++}, Call{state, std::move(call)});
    return Handle(state);
}

void FakeScheduler::prune() {
    for (auto it = calls_.begin(); it != calls_.end();)
        it = it->second.state->done.load() ? calls_.erase(it) : std::next(it);
}

// With a call due in 30 ms that itself asks for another after 50 ms, advance(100 ms) stops at 30,
// then at 80, and ends at 100.
void FakeScheduler::advance(std::chrono::milliseconds step) {
    const auto target = clock_->monotonic() + step;
    for (;;) {
        prune();
        if (calls_.empty() || calls_.begin()->first.first > target)
            break;
        auto first = calls_.begin();
        // Taken out of the map before it runs, because the call may add calls or step the
        // scheduler again.
        Call call = std::move(first->second);
        const auto due = first->first.first;
        calls_.erase(first);
        if (due > clock_->monotonic())
            clock_->advance(
                std::chrono::duration_cast<std::chrono::milliseconds>(due - clock_->monotonic()));
        if (call.state->claim())
            call.call();
    }
    if (target > clock_->monotonic())
        clock_->advance(
            std::chrono::duration_cast<std::chrono::milliseconds>(target - clock_->monotonic()));
}

std::size_t FakeScheduler::pending() const {
    std::size_t count = 0;
    for (const auto& [key, call] : calls_)
        count += call.state->done.load() ? 0 : 1;
    return count;
}

// Negative when a shared clock was moved past the due time without this scheduler.
std::optional<std::chrono::milliseconds> FakeScheduler::nextDelay() const {
    for (const auto& [key, call] : calls_)
        if (!call.state->done.load())
            return std::chrono::duration_cast<std::chrono::milliseconds>(key.first -
                                                                         clock_->monotonic());
    return std::nullopt;
}
