/*
 * Reads and stores the user's switch and judges the managed policy separately; neither test
 * includes the other, so a caller has to require both.
 */
#include "telemetry/TelemetryPreference.h"

#include "platform/UserDefaults.h"

namespace TelemetryPreference {

bool isEnabled(const UserDefaults& defaults) {
    return defaults.boolValue(QString::fromLatin1(enabledKey)).value_or(true);
}

void setEnabled(bool enabled, UserDefaults& defaults) {
    defaults.setBool(QString::fromLatin1(enabledKey), enabled);
}

bool isAllowed(const TelemetryPolicy& policy) {
    if (!policy.ready())
        return false;
    return policy.state == TelemetryPolicy::State::unmanagedReady || policy.telemetry;
}

} // namespace TelemetryPreference
