#pragma once

#include "policy/PolicySnapshot.h"

#include <chrono>
#include <functional>
#include <memory>

// Reads the policy every 250 ms on the blocking executor while a child runs; the first reading
// that differs from the snapshot the run started under calls `stop` once and ends the watch.
class PolicyWatch {
public:
    static constexpr std::chrono::milliseconds interval{250};

    PolicyWatch(PolicySnapshot snapshot, std::function<void()> onChange);
    ~PolicyWatch();
    PolicyWatch(const PolicyWatch&) = delete;
    PolicyWatch& operator=(const PolicyWatch&) = delete;

    // No reading starts after this returns.
    void stop();
    bool fired() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};
