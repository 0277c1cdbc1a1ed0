#pragma once

#include "platform/Clock.h"

#include <optional>

// When the companion asks for the background agent's status and, if the agent is not doing its
// work, runs the CLI's sync itself: at most once per interval, measured between attempt starts on
// the steady clock (a wall clock set back must not hold the sync back until it catches up).
struct BackgroundRefreshFallback {
    // Seconds; the companion passes RefreshSchedule::backgroundRefresh().
    double interval = 0;
    std::optional<SteadyTime> lastAttempt;
    bool inFlight = false;

    explicit BackgroundRefreshFallback(double interval) : interval(interval) {}
    bool operator==(const BackgroundRefreshFallback&) const = default;

    bool shouldCheck(SteadyTime now, bool isPreview, bool sleeping, bool quitting, bool refreshing,
                     bool busy, bool signingIn, bool signingOut, bool hasCLIProblem,
                     bool isConnected, bool hasConfiguredHarnesses) const;

    void begin(SteadyTime at) {
        inFlight = true;
        lastAttempt = at;
    }
    void finish() { inFlight = false; }
    void reset() {
        inFlight = false;
        lastAttempt.reset();
    }
};
