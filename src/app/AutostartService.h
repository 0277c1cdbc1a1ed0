#pragma once

#include "app/LoginSetup.h"

// The desktop's own login-item service: an XDG autostart entry that starts this copy of the app
// when the user logs in. It never waits for approval.
namespace AutostartService {

enum class Status { notRegistered, enabled, requiresApproval, notFound };

Status status(const LoginSetup& setup = LoginSetup::current());
// Writes the entry; throws LoginError when it cannot.
void registerItem(const LoginSetup& setup = LoginSetup::current());
// Removes the entry; throws LoginError when it cannot.
void unregisterItem(const LoginSetup& setup = LoginSetup::current());

inline bool registered(Status status) {
    return status == Status::enabled || status == Status::requiresApproval;
}

} // namespace AutostartService
