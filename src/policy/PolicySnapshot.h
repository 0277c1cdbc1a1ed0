#pragma once

#include "policy/ManagedPolicy.h"

#include <QString>
#include <optional>
#include <string>

// One reading of the managed policy.
struct PolicySnapshot {
    enum class State {
        unmanagedReady,
        managedReady,
        waitingForManagedProfile,
        invalidManagedProfile
    };

    State state = State::unmanagedReady;
    std::optional<ManagedPolicy> policy; // only when managedReady
    std::optional<QString> reason;       // only when invalidManagedProfile

    bool operator==(const PolicySnapshot&) const = default;

    bool ready() const { return state == State::unmanagedReady || state == State::managedReady; }
    static QString raw(State state);

    Json json() const;

    // What the application prints when asked to read the policy: the JSON on one line and the
    // exit status (0 ready, 78 not ready, 1 when it cannot be written).
    struct Report {
        std::string text;
        int exitStatus = 0;
    };
    Report report() const;
};
