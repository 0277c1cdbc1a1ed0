#pragma once

#include "policy/PolicySnapshot.h"

#include <optional>

enum class LoginMechanism { appService, launchAgent };

// Launch at login: the desktop's autostart entry first, the systemd user unit when that failed
// once; kept in line with the managed policy's "AppLaunchAtLogin".
namespace LoginItem {

enum class Outcome { enabled, requiresApproval };

inline const QString fallbackKey = QStringLiteral("loginItemUsesLaunchAgent");

LoginMechanism choose(bool appServiceAvailable, bool appServiceFailed);
LoginMechanism mechanism();
bool enabled();
bool userLoginRequested();

// Throw PolicyDenied or LoginError.
Outcome enable(const std::optional<PolicySnapshot>& expectedPolicy);
void disable(const std::optional<PolicySnapshot>& expectedPolicy);
std::optional<Outcome> reconcilePolicy(const PolicySnapshot& expected);

// After the app was installed elsewhere: when launch at login is on for this copy, it starts the
// copy at `executable` from now on. Best effort; the new copy can always turn it on again.
void follow(const QString& executable);

// Opens the folder that holds the desktop's login entries.
void openSystemSettings();

} // namespace LoginItem
