#pragma once

#include "platform/Scheduler.h"

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>

// A coroutine's wait on a scheduler, the one way models sleep:
//     auto pause = scheduler.sleep(delay);
//     co_await std::move(pause);
// resumes on the thread that awaited once the delay has passed, or at a wake, whichever comes
// first. The delay is armed when the wait is made. Named, never a temporary: g++ 12 may destroy
// an awaiter temporary twice; moved, so the task's promise forwards it instead of copying.
// Kept out of Scheduler.h because moc cannot read <coroutine>.
class SchedulerSleep {
public:
    SchedulerSleep(Scheduler& scheduler, std::chrono::milliseconds delay);
    SchedulerSleep(SchedulerSleep&&) = default;
    SchedulerSleep& operator=(SchedulerSleep&&) = default;
    ~SchedulerSleep();

    // Ends the wait early; any thread, any number of times, also before it is awaited.
    std::function<void()> waker() const;

    bool await_ready() const noexcept;
    bool await_suspend(std::coroutine_handle<> handle);
    void await_resume();

private:
    struct Alarm;
    std::shared_ptr<Alarm> alarm_;
    Scheduler::Handle timer_;
};
