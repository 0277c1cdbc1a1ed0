#pragma once

#include <QString>
#include <functional>

// What telemetry needs of the managed policy, as read at one moment. The application shell maps
// its policy snapshot into this; `revision` stands for every other field of the snapshot, so a
// change anywhere in the policy counts as a change.
struct TelemetryPolicy {
    enum class State {
        unmanagedReady,
        managedReady,
        waitingForManagedProfile,
        invalidManagedProfile
    };

    State state = State::unmanagedReady;
    bool telemetry = true; // the policy's "Telemetry" key; true when absent
    QString revision;

    bool ready() const { return state == State::unmanagedReady || state == State::managedReady; }
    bool operator==(const TelemetryPolicy&) const = default;
};

// Reads the policy now; called by every permission step.
using TelemetryPolicyReader = std::function<TelemetryPolicy()>;
