#pragma once

#include <QDateTime>
#include <chrono>

// The time source of every model with timers; tests step a FakeClock instead of sleeping.
class Clock {
public:
    virtual ~Clock() = default;
    // Wall time, in UTC.
    virtual QDateTime now() const = 0;
    // Steady time for measuring intervals; unaffected by changes of the wall clock.
    virtual std::chrono::steady_clock::time_point monotonic() const = 0;

    // The machine's clock.
    static Clock& system();
};
