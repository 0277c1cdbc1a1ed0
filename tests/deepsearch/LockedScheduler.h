#pragma once

#include "support/FakeScheduler.h"

#include <mutex>
#include <vector>

// A fake scheduler that other threads may arm while the test steps its time.
class LockedScheduler : public Scheduler {
public:
    Handle after(std::chrono::milliseconds delay, std::function<void()> call) override {
        std::lock_guard lock(mutex_);
        Handle handle = fake_.after(delay, std::move(call));
        armed_.push_back({fake_.clock().monotonic() + delay, handle});
        return handle;
    }

    void advance(std::chrono::milliseconds step) {
        std::lock_guard lock(mutex_);
        fake_.advance(step);
    }

    // Whether a call that is still pending falls due exactly `delay` from now.
    bool armed(std::chrono::milliseconds delay) {
        std::lock_guard lock(mutex_);
        const auto due = fake_.clock().monotonic() + delay;
        for (const auto& [at, handle] : armed_)
            if (at == due && handle.isPending())
                return true;
        return false;
    }

private:
    std::mutex mutex_;
    FakeScheduler fake_;
    std::vector<std::pair<std::chrono::steady_clock::time_point, Handle>> armed_;
};
