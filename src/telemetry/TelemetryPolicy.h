#pragma once

#include "policy/PolicySnapshot.h"

#include <QString>
#include <functional>

// What telemetry needs of the managed policy, as read at one moment; `revision` stands for every
// other field of the snapshot, so a change anywhere in the policy counts as a change.
struct TelemetryPolicy {
    using State = PolicySnapshot::State;

    State state = State::unmanagedReady;
    bool telemetry = true; // the policy's "Telemetry" key; true when absent
    QString revision;

    bool ready() const { return state == State::unmanagedReady || state == State::managedReady; }
    bool operator==(const TelemetryPolicy&) const = default;

    static TelemetryPolicy from(const PolicySnapshot& snapshot);
    // The managed policy as read now.
    static TelemetryPolicy current();
};

// Reads the policy now; called by every permission step.
using TelemetryPolicyReader = std::function<TelemetryPolicy()>;
