/*
 * Reduces a policy snapshot to three flags and decides from those and the stored user choice.
 */
#include "cli/BackgroundAgentPreset.h"

#include "platform/UserDefaults.h"
#include "policy/PolicyAccess.h"

BackgroundAgentPreset::PolicyValues
BackgroundAgentPreset::PolicyValues::of(const PolicySnapshot& snapshot) {
    PolicyValues values;
    values.managed = snapshot.policy.has_value();
    // Testing the policy first keeps an absent one from being dereferenced.
    values.enableBackgroundAgent = snapshot.policy && snapshot.policy->enableBackgroundAgent;
    values.unmanagedReady = snapshot.state == PolicySnapshot::State::unmanagedReady;
    return values;
}

bool BackgroundAgentPreset::enabled(const PolicyValues& policy, const UserDefaults& defaults) {
    if (policy.managed)
        return policy.enableBackgroundAgent;
    // While the snapshot is neither managed nor ready, the answer is false even if the user has
    // stored true.
    if (policy.unmanagedReady)
        return defaults.boolValue(key).value_or(false);
    return false;
}

bool BackgroundAgentPreset::enabledNow() {
    return enabled(PolicyValues::of(PolicyAccess::read()), UserDefaults::standard());
}
