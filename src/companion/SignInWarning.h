#pragma once

#include <optional>

// When the status item shows its sign-in warning: never before the account's status is known,
// then while it is not authenticated or its session lapsed.
namespace SignInWarning {

constexpr bool shown(std::optional<bool> authenticated, bool sessionExpired) {
    if (!authenticated)
        return false;
    return !*authenticated || sessionExpired;
}

} // namespace SignInWarning
