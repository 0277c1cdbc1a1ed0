#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

class SchedulerSleep;

// Delayed calls, injected into every model with timers so tests step time instead of sleeping.
class Scheduler {
public:
    // One delayed call: runs once unless cancelled first. Copies share the call; dropping every
    // copy does not cancel it.
    class Handle {
    public:
        Handle() = default;
        // True when the call had not run yet and now never will.
        bool cancel();
        bool isPending() const;

        // The bookkeeping a scheduler keeps for one call.
        struct State {
            std::atomic<bool> done{false};
            std::mutex mutex;
            std::function<void()> onCancel; // under mutex; set by the scheduler, run on cancel
            // True for exactly one of the firing and the cancel.
            bool claim() { return !done.exchange(true); }
        };
        explicit Handle(std::shared_ptr<State> state) : state_(std::move(state)) {}

    private:
        std::shared_ptr<State> state_;
    };

    virtual ~Scheduler() = default;

    // Calls `call` once the delay has passed, on the scheduler's thread.
    virtual Handle after(std::chrono::milliseconds delay, std::function<void()> call) = 0;
    // A wait for a coroutine (platform/SchedulerSleep.h).
    SchedulerSleep sleep(std::chrono::milliseconds delay);

    // Calls on the main thread, through Qt timers; after() may be called from any thread.
    static Scheduler& mainThread();
};
