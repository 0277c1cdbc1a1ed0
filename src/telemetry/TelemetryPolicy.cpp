/*
 * Condenses a policy snapshot into the values telemetry compares, keeping the snapshot's JSON text
 * as the revision that equality checks.
 */
#include "telemetry/TelemetryPolicy.h"

#include "policy/PolicyAccess.h"

TelemetryPolicy TelemetryPolicy::from(const PolicySnapshot& snapshot) {
    TelemetryPolicy policy;
    policy.state = snapshot.state;
    policy.telemetry = !snapshot.policy || snapshot.policy->telemetryEnabled;
    policy.revision = QString::fromStdString(snapshot.json().write());
    return policy;
}

TelemetryPolicy TelemetryPolicy::current() {
    return from(PolicyAccess::read());
}
