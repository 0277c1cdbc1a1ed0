#pragma once

#include <QString>

class UserDefaults;
struct PolicySnapshot;

// Whether the CLI's background agent should be switched on: a managed policy decides when one is
// in force, else the user's choice once the policy is known to be absent.
namespace BackgroundAgentPreset {

inline const QString key = QStringLiteral("EnableBackgroundAgent");

// The policy values the decision reads, taken from the policy snapshot by the caller.
struct PolicyValues {
    // The snapshot carries a managed policy.
    bool managed = false;
    // The policy's "EnableBackgroundAgent" flag (false unless the policy sets it).
    bool enableBackgroundAgent = false;
    // The snapshot is ready and holds no managed policy.
    bool unmanagedReady = false;

    static PolicyValues of(const PolicySnapshot& snapshot);
};

bool enabled(const PolicyValues& policy, const UserDefaults& defaults);
// The decision now: the managed policy read afresh and the standard user defaults.
bool enabledNow();

} // namespace BackgroundAgentPreset
