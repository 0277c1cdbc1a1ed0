#pragma once

#include "app/LoginSetup.h"
#include "policy/PolicySnapshot.h"

#include <QStringList>
#include <optional>

// The fallback login item: a systemd user unit this app writes and enables. Every change asks the
// policy first and again between steps, so a policy that changes meanwhile stops the work.
namespace LoginService {

enum class Command { print, enable, bootstrap, disable, bootout };

// The systemctl arguments that stand for each command.
QStringList arguments(Command command, const LoginSetup& setup);

// The unit's text for this copy of the app.
QByteArray unitText(const LoginSetup& setup);

// The unit is ours and its job is on.
bool enabled(const LoginSetup& setup = LoginSetup::current());

// Throw PolicyDenied or LoginError.
void enable(const std::optional<PolicySnapshot>& expectedPolicy,
            const LoginSetup& setup = LoginSetup::current());
void disable(bool stopJob, const std::optional<PolicySnapshot>& expectedPolicy,
             const LoginSetup& setup = LoginSetup::current());

// The file at the unit's path is the one this copy writes.
bool ownedFile(const LoginSetup& setup);

} // namespace LoginService
