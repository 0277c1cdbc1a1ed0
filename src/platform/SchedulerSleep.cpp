#include "platform/SchedulerSleep.h"

#include "platform/ThreadHop.h"

#include <QThread>
#include <mutex>

// Resumes its one waiter at the first fire. The delay's own call resumes it in place when it
// runs on the waiter's thread, as a timer would; a wake may come from any thread and from inside
// its caller, so it always goes through the waiter's event loop.
struct SchedulerSleep::Alarm {
    std::mutex mutex;
    bool fired = false;
    std::coroutine_handle<> waiter;
    ThreadHop::Origin origin;
    QThread* thread = nullptr;

    void fire(bool due) {
        std::coroutine_handle<> handle;
        {
            const std::lock_guard lock(mutex);
            if (fired)
                return;
            fired = true;
            handle = std::exchange(waiter, {});
        }
        if (!handle)
            return;
        if (due && QThread::currentThread() == thread)
            handle.resume();
        else
            origin.resume(handle);
    }
};

SchedulerSleep::SchedulerSleep(Scheduler& scheduler, std::chrono::milliseconds delay)
    : alarm_(std::make_shared<Alarm>()) {
    timer_ = scheduler.after(delay, [alarm = alarm_] { alarm->fire(true); });
}

SchedulerSleep::~SchedulerSleep() {
    timer_.cancel();
}

std::function<void()> SchedulerSleep::waker() const {
    return [alarm = alarm_] {
        alarm->fire(false);
    };
}

bool SchedulerSleep::await_ready() const noexcept {
    const std::lock_guard lock(alarm_->mutex);
    return alarm_->fired;
}

bool SchedulerSleep::await_suspend(std::coroutine_handle<> handle) {
    const std::lock_guard lock(alarm_->mutex);
    if (alarm_->fired)
        return false;
    alarm_->waiter = handle;
    alarm_->origin = ThreadHop::Origin::current();
    alarm_->thread = QThread::currentThread();
    return true;
}

void SchedulerSleep::await_resume() {
    timer_.cancel();
}

SchedulerSleep Scheduler::sleep(std::chrono::milliseconds delay) {
    return SchedulerSleep(*this, delay);
}
