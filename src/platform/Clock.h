#pragma once

#include <QDateTime>
#include <chrono>
#include <optional>

// A moment on the steady clock: what an interval within one run is measured from, so that a
// change of the wall clock neither holds a repeated read back nor hurries it.
using SteadyTime = std::chrono::steady_clock::time_point;

// The time source of every model with timers; tests step a FakeClock instead of sleeping.
class Clock {
public:
    virtual ~Clock() = default;
    // Wall time, in UTC.
    virtual QDateTime now() const = 0;
    // Steady time for measuring intervals; unaffected by changes of the wall clock.
    virtual SteadyTime monotonic() const = 0;
    // Seconds on the steady clock since then; the distant past when then is none.
    double secondsSince(const std::optional<SteadyTime>& then) const;
    // Seconds since the key was stamped in stamps (a map to SteadyTime); the distant past when it
    // never was.
    template <class Stamps, class K> double ageOf(const Stamps& stamps, const K& key) const {
        const auto it = stamps.find(key);
        return secondsSince(it == stamps.end() ? std::nullopt : std::optional(it->second));
    }

    // The machine's clock.
    static Clock& system();
};
