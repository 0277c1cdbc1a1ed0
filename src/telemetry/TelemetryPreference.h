#pragma once

#include "telemetry/TelemetryPolicy.h"

class UserDefaults;

// The user's telemetry switch and its combination with the managed policy.
namespace TelemetryPreference {

inline constexpr const char* enabledKey = "telemetryEnabled";

// On unless a Boolean false is stored.
bool isEnabled(const UserDefaults& defaults);
void setEnabled(bool enabled, UserDefaults& defaults);
// False while the policy is not ready; otherwise the policy's telemetry flag (on when unmanaged).
bool isAllowed(const TelemetryPolicy& policy);

} // namespace TelemetryPreference
