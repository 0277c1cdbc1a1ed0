#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class UserDefaults;
struct PolicySnapshot;

// How a sign-in starts. Loaded afresh for every sign-in: a managed policy alone decides when one
// is in force; otherwise the launch arguments, then the user defaults.
struct SignInPreset {
    enum class Method { Pelm, Sso };

    // The policy values the preset reads, taken from the policy snapshot by the caller.
    struct PolicyValues {
        bool ready = false;
        // The snapshot carries a managed policy.
        bool managed = false;
        std::optional<QString> signInMode;
        std::optional<QString> signInMethod;
        std::optional<QString> signInEmail;

        static PolicyValues of(const PolicySnapshot& snapshot);
    };

    bool managed = false;
    bool hiddenFirst = true;
    std::optional<QString> email;
    std::optional<Method> method;

    bool operator==(const SignInPreset&) const = default;

    static inline const QString managedArgument = QStringLiteral("--managed-sign-in");
    static inline const QString emailArgument = QStringLiteral("--sign-in-email");
    static inline const QString methodArgument = QStringLiteral("--sign-in-method");
    static inline const QString visibleArgument = QStringLiteral("--sign-in-visible");
    static inline const QString managedKey = QStringLiteral("ManagedSignIn");
    static inline const QString emailKey = QStringLiteral("SignInEmail");
    static inline const QString methodKey = QStringLiteral("SignInMethod");
    static inline const QString visibleKey = QStringLiteral("SignInVisible");

    static std::optional<Method> methodFromRaw(const QString& raw);
    static QString raw(Method method);

    // The sign-in starts on the maker's sign-in page rather than the product's authorize page.
    bool skipsCorvanePage() const { return email.has_value() || method.has_value(); }
    bool runsHidden() const {
        return managed && method == Method::Sso && email.has_value() && hiddenFirst;
    }

    static SignInPreset load(const PolicyValues& policy, const QStringList& arguments,
                             const UserDefaults& defaults);
    // The preset in force now: the managed policy read afresh, the launch arguments and the
    // standard user defaults.
    static SignInPreset current(const QStringList& arguments);
};
