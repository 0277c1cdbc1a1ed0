#pragma once

#include "platform/Scheduler.h"
#include "support/FakeClock.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

// Delayed calls that run only when a test steps time with advance(); calls are due by the fake
// clock and fire in order of due time, calls due at the same time in the order they were made.
class FakeScheduler : public Scheduler {
public:
    // Uses the given clock (which it moves), or one of its own.
    explicit FakeScheduler(FakeClock* clock = nullptr);

    Handle after(std::chrono::milliseconds delay, std::function<void()> call) override;

    // Moves the clock forward by `step`, stopping at each due call to run it; calls made while
    // stepping run too when they fall due within the step.
    void advance(std::chrono::milliseconds step);
    // Runs the calls that are due now.
    void runDue() { advance(std::chrono::milliseconds(0)); }

    // Calls neither run nor cancelled.
    std::size_t pending() const;
    // How long until the next pending call is due, if any.
    std::optional<std::chrono::milliseconds> nextDelay() const;

    FakeClock& clock() { return *clock_; }

private:
    struct Call {
        std::shared_ptr<Handle::State> state;
        std::function<void()> call;
    };
    using Key = std::pair<std::chrono::steady_clock::time_point, std::uint64_t>;

    void prune();

    FakeClock ownClock_;
    FakeClock* clock_;
    std::map<Key, Call> calls_;
    std::uint64_t sequence_ = 0;
};
