#include "telemetry/TelemetryPolicy.h"

#include "cli/PolicyAccess.h"
#include "cli/PolicySnapshot.h"

TelemetryPolicy TelemetryPolicy::from(const PolicySnapshot& snapshot) {
    TelemetryPolicy policy;
    switch (snapshot.state) {
    case PolicySnapshot::State::unmanagedReady:
        policy.state = State::unmanagedReady;
        break;
    case PolicySnapshot::State::managedReady:
        policy.state = State::managedReady;
        break;
    case PolicySnapshot::State::waitingForManagedProfile:
        policy.state = State::waitingForManagedProfile;
        break;
    case PolicySnapshot::State::invalidManagedProfile:
        policy.state = State::invalidManagedProfile;
        break;
    }
    policy.telemetry = !snapshot.policy || snapshot.policy->telemetryEnabled;
    policy.revision = QString::fromStdString(snapshot.json().write());
    return policy;
}

TelemetryPolicy TelemetryPolicy::current() {
    return from(PolicyAccess::read());
}
