#pragma once

#include "cli/Wire.h"

#include <QString>
#include <optional>

// The reply of the account-status command: the deployment the CLI is signed in to, whether its
// sign-in is valid, and who the user is.
struct AccountStatus {
    struct User {
        std::optional<QString> id;
        std::optional<QString> email;
        std::optional<QString> name;

        bool operator==(const User&) const = default;
        static User decode(const Wire::Fields& f) {
            return {f.optional<QString>("id"), f.optional<QString>("email"),
                    f.optional<QString>("name")};
        }
    };

    std::optional<QString> origin;
    bool authenticated = false;
    std::optional<User> user;

    bool operator==(const AccountStatus&) const = default;

    std::optional<QString> email() const { return user ? user->email : std::nullopt; }

    static AccountStatus decode(const Wire::Fields& f) {
        return {f.optional<QString>("origin"), f.required<bool>("authenticated"),
                f.optional<User>("user")};
    }
};
