/*
 * Backs Clock::system() with Qt's UTC wall time and the standard steady clock.
 */
#include "platform/Clock.h"

namespace {

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    std::chrono::steady_clock::time_point monotonic() const override {
        return std::chrono::steady_clock::now();
    }
};

} // namespace

double Clock::secondsSince(const std::optional<SteadyTime>& then) const {
    // A missing stamp counts as 1e18 seconds old, so a check such as "older than 30" passes.
    if (!then)
        return 1e18;
    return std::chrono::duration<double>(monotonic() - *then).count();
}

Clock& Clock::system() {
    static SystemClock clock;
    return clock;
}
