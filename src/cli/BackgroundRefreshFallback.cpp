/*
 * Tells whether a status check may start now and changes nothing itself; the caller has to record
 * each attempt's start and end.
 */
#include "cli/BackgroundRefreshFallback.h"

bool BackgroundRefreshFallback::shouldCheck(SteadyTime now, bool isPreview, bool sleeping,
                                            bool quitting, bool refreshing, bool busy,
                                            bool signingIn, bool signingOut, bool hasCLIProblem,
                                            bool isConnected, bool hasConfiguredHarnesses) const {
    if (isPreview || sleeping || quitting || refreshing || busy || signingIn || signingOut ||
        hasCLIProblem || !isConnected || !hasConfiguredHarnesses)
        return false;
    if (inFlight)
        return false;
    // No attempt yet, or a reset since, makes the check due at once.
    if (!lastAttempt)
        return true;
    // With an interval of 300, 299.9 seconds is too early and exactly 300 is enough.
    return std::chrono::duration<double>(now - *lastAttempt).count() >= interval;
}
