/*
 * Works out how the next sign-in starts, from one of two sources that are not mixed: a managed
 * policy, or the launch arguments backed by the user defaults. For a live sign-in, current() reads
 * a policy snapshot, PolicyValues::of() reduces it to the few values needed, and load() decides.
 * Since load() gets its input as parameters, it can be run with made-up values. A
 * default-constructed preset is the answer for "nothing preset": not managed, no e-mail, no
 * method.
 */
#include "cli/SignInPreset.h"

#include "cli/SignInLink.h"
#include "platform/TextTrim.h"
#include "platform/UserDefaults.h"
#include "policy/PolicyAccess.h"

namespace {

// The element after the first occurrence of the flag; none when the flag is absent or last.
std::optional<QString> argumentAfter(const QStringList& arguments, const QString& flag) {
    const qsizetype index = arguments.indexOf(flag);
    // The next element is taken as it stands, even when it is another flag: "--sign-in-email
    // --sign-in-visible" yields "--sign-in-visible", which usableEmail() then refuses because it
    // has no "@".
    if (index < 0 || index + 1 >= arguments.size())
        return std::nullopt;
    return arguments.at(index + 1);
}

} // namespace

std::optional<SignInPreset::Method> SignInPreset::methodFromRaw(const QString& raw) {
    if (raw == QLatin1String("pelm"))
        return Method::Pelm;
    if (raw == QLatin1String("sso"))
        return Method::Sso;
    return std::nullopt;
}

QString SignInPreset::raw(Method method) {
    return method == Method::Pelm ? QStringLiteral("pelm") : QStringLiteral("sso");
}

SignInPreset SignInPreset::load(const PolicyValues& policy, const QStringList& arguments,
                                const UserDefaults& defaults) {
    // This branch returns before the arguments and defaults are looked at, so they cannot override
    // a policy. A policy without a sign-in mode still ends here, with managed false.
    if (policy.managed) {
        SignInPreset preset;
        preset.managed = policy.signInMode == QLatin1String("managed");
        preset.hiddenFirst = policy.signInMethod == QLatin1String("okta-hidden");
        preset.email = policy.signInEmail;
        // "okta-hidden" is the SSO method with the hidden attempt first; plain "sso" leaves
        // hiddenFirst false. An unknown or absent value leaves the method empty.
        if (policy.signInMethod == QLatin1String("okta-hidden") ||
            policy.signInMethod == QLatin1String("sso"))
            preset.method = Method::Sso;
        else if (policy.signInMethod == QLatin1String("pelm"))
            preset.method = Method::Pelm;
        return preset;
    }
    // A snapshot that is not ready cannot rule out a policy, so local settings are not applied
    // yet.
    if (!policy.ready)
        return {};
    if (!arguments.contains(managedArgument) && !defaults.boolValue(managedKey).value_or(false))
        return {};

    SignInPreset preset;
    preset.managed = true;
    // A present flag wins even when its value is refused.
    preset.email = SignInLink::usableEmail(arguments.contains(emailArgument)
                                               ? argumentAfter(arguments, emailArgument)
                                               : defaults.stringValue(emailKey));
    const auto method = arguments.contains(methodArgument)
                            ? argumentAfter(arguments, methodArgument)
                            : defaults.stringValue(methodKey);
    // Local values are forgiving, so " SSO" gives Sso, while the policy values above must match
    // exactly.
    if (method)
        preset.method = methodFromRaw(trimmedOfSpacesAndTabs(*method).toLower());
    preset.hiddenFirst =
        !arguments.contains(visibleArgument) && !defaults.boolValue(visibleKey).value_or(false);
    return preset;
}

SignInPreset::PolicyValues SignInPreset::PolicyValues::of(const PolicySnapshot& snapshot) {
    PolicyValues values;
    values.ready = snapshot.ready();
    values.managed = snapshot.policy.has_value();
    if (snapshot.policy) {
        values.signInMode = snapshot.policy->value(QStringLiteral("SignInMode"));
        values.signInMethod = snapshot.policy->value(QStringLiteral("SignInMethod"));
        values.signInEmail = snapshot.policy->value(QStringLiteral("SignInEmail"));
    }
    return values;
}

SignInPreset SignInPreset::current(const QStringList& arguments) {
    return load(PolicyValues::of(PolicyAccess::read()), arguments, UserDefaults::standard());
}
