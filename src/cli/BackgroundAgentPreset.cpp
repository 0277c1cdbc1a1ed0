#include "cli/BackgroundAgentPreset.h"

#include "platform/UserDefaults.h"

bool BackgroundAgentPreset::enabled(const PolicyValues& policy, const UserDefaults& defaults) {
    if (policy.managed)
        return policy.enableBackgroundAgent;
    if (policy.unmanagedReady)
        return defaults.boolValue(key).value_or(false);
    return false;
}
