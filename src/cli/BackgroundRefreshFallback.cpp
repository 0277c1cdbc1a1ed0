#include "cli/BackgroundRefreshFallback.h"

bool BackgroundRefreshFallback::shouldCheck(const QDateTime& now, bool isPreview, bool sleeping,
                                            bool quitting, bool refreshing, bool busy,
                                            bool signingIn, bool signingOut, bool hasCLIProblem,
                                            bool isConnected, bool hasConfiguredHarnesses) const {
    if (isPreview || sleeping || quitting || refreshing || busy || signingIn || signingOut ||
        hasCLIProblem || !isConnected || !hasConfiguredHarnesses)
        return false;
    if (inFlight)
        return false;
    if (!lastAttempt)
        return true;
    return static_cast<double>(lastAttempt->msecsTo(now)) / 1000.0 >= interval;
}
