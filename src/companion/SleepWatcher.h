#pragma once

#include <functional>
#include <memory>

// Tells the model when the machine is about to sleep and when it has woken. The calls come on
// the main thread.
class SleepWatcher {
public:
    virtual ~SleepWatcher() = default;
    virtual void start(std::function<void()> willSleep, std::function<void()> didWake) = 0;

    // Logind's PrepareForSleep signal on the system bus; silent when there is no such bus.
    static std::shared_ptr<SleepWatcher> logind();
};
