#pragma once

#include <functional>
#include <optional>
#include <sys/types.h>

// The user at the machine's console: the owner of the active session on seat0, as the login
// manager reports it. None when there is no login manager or no active session.
namespace ConsoleUser {

std::optional<uid_t> owner();

// Tests answer in place of the login manager; an empty function restores it.
void overrideForTesting(std::function<std::optional<uid_t>()> provider);

} // namespace ConsoleUser
