/*
 * Pins where the sign-in preset comes from and which source wins. SignInPreset::load takes policy
 * values, command line arguments and user defaults, and gives one preset. A policy in force
 * decides alone; without one, the preset needs a flag or a user default to switch it on, and then
 * the command line goes before the defaults for each value. As long as the policy is not ready,
 * the result is the plain default.
 */
#include "cli/SignInPreset.h"

#include "platform/UserDefaults.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using Method = SignInPreset::Method;

// The first flag says that the policy is ready, the second that it is in force. Here it is known
// that no policy applies, which differs from not knowing yet.
SignInPreset::PolicyValues unmanagedReady() {
    return {true, false, {}, {}, {}};
}

// A policy in force. Mode and method are passed as raw text, so the tests can also give values
// that load does not recognise.
SignInPreset::PolicyValues managed(const char* mode, const char* method,
                                   std::optional<QString> email = std::nullopt) {
    return {true, true, QString(mode), QString(method), std::move(email)};
}

TEST(SignInPreset, DefaultAndDerivedFlags) {
    // Not managed, but hiddenFirst is already true. That flag alone has no effect, as runsHidden
    // shows.
    const SignInPreset preset;
    EXPECT_FALSE(preset.managed);
    EXPECT_TRUE(preset.hiddenFirst);
    EXPECT_FALSE(preset.skipsCorvanePage());
    EXPECT_FALSE(preset.runsHidden());
    EXPECT_TRUE((SignInPreset{false, true, std::nullopt, Method::Pelm}).skipsCorvanePage());
    // Running hidden needs hiddenFirst and an email together: the next two lines each take one of
    // them away and get false.
    EXPECT_TRUE((SignInPreset{true, true, QString("a@b"), Method::Sso}).runsHidden());
    EXPECT_FALSE((SignInPreset{true, false, QString("a@b"), Method::Sso}).runsHidden());
    EXPECT_FALSE((SignInPreset{true, true, std::nullopt, Method::Sso}).runsHidden());
    EXPECT_EQ(SignInPreset::methodFromRaw("sso"), Method::Sso);
    // Exact case only. Where load accepts " SSO " from the command line, it has trimmed and
    // lower-cased the text beforehand.
    EXPECT_EQ(SignInPreset::methodFromRaw("SSO"), std::nullopt);
}

TEST(SignInPreset, PolicyAloneDecidesWhenInForce) {
    // Defaults and arguments ask for another email, another method and a visible page. None of
    // this may show in the results below.
    UserDefaults defaults = UserDefaults::standard();
    defaults.setBool(SignInPreset::managedKey, true);
    defaults.setString(SignInPreset::emailKey, "user@pelm.test");
    defaults.setBool(SignInPreset::visibleKey, true);
    const QStringList arguments{"app", "--sign-in-visible", "--sign-in-method", "pelm"};

    // "okta-hidden" is the method that yields SSO with hiddenFirst on, in spite of the two
    // requests for a visible page.
    const auto hidden =
        SignInPreset::load(managed("managed", "okta-hidden", "it@pelm.test"), arguments, defaults);
    EXPECT_EQ(hidden, (SignInPreset{true, true, QString("it@pelm.test"), Method::Sso}));

    // The other methods turn hiddenFirst off. No row has an email, because the user's address does
    // not fill the gap the policy leaves. "Okta-Hidden" differs in case and is not recognised: the
    // preset stays managed but has no method. The interactive row also has hiddenFirst off, so it
    // is not equal to a default preset.
    const struct {
        const char* mode;
        const char* method;
        SignInPreset expected;
    } cases[] = {
        {"managed", "pelm", {true, false, std::nullopt, Method::Pelm}},
        {"managed", "sso", {true, false, std::nullopt, Method::Sso}},
        {"interactive", "browser", {false, false, std::nullopt, std::nullopt}},
        {"managed", "Okta-Hidden", {true, false, std::nullopt, std::nullopt}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SignInPreset::load(managed(c.mode, c.method), arguments, defaults), c.expected)
            << c.mode << " " << c.method;
}

TEST(SignInPreset, NotReadyGivesTheDefaultEvenWhenAskedForManaged) {
    // Until the policy is ready even an explicit flag is ignored, since a policy could still turn
    // out to decide otherwise.
    const SignInPreset::PolicyValues waiting{false, false, {}, {}, {}};
    EXPECT_EQ(SignInPreset::load(waiting, {"app", "--managed-sign-in"}, UserDefaults::standard()),
              SignInPreset{});
}

TEST(SignInPreset, UnmanagedNeedsTheFlagOrTheDefault) {
    UserDefaults defaults = UserDefaults::standard();
    defaults.setString(SignInPreset::emailKey, "user@pelm.test");
    // A stored email alone switches nothing on. This expectation needs managedKey to be still
    // unset, because setting it is what changes the result below.
    EXPECT_EQ(SignInPreset::load(unmanagedReady(), {"app"}, defaults), SignInPreset{});
    defaults.setBool(SignInPreset::managedKey, true);
    EXPECT_EQ(SignInPreset::load(unmanagedReady(), {"app"}, defaults),
              (SignInPreset{true, true, QString("user@pelm.test"), std::nullopt}));
}

TEST(SignInPreset, CommandLineWinsOverUserDefaults) {
    UserDefaults defaults = UserDefaults::standard();
    // Both values are stored so that the cases below can tell two things apart: an option that is
    // absent falls back to them, while one that is present but unusable gives nothing. For
    // example, "bogus" leaves the method empty instead of falling back to "pelm".
    defaults.setString(SignInPreset::emailKey, "user@pelm.test");
    defaults.setString(SignInPreset::methodKey, "pelm");

    // Trimmed of spaces and lower-cased.
    EXPECT_EQ(SignInPreset::load(unmanagedReady(),
                                 {"app", "--managed-sign-in", "--sign-in-method", " SSO "},
                                 defaults),
              (SignInPreset{true, true, QString("user@pelm.test"), Method::Sso}));
    // A flag as the last argument has no value, and still hides the user default.
    EXPECT_EQ(SignInPreset::load(unmanagedReady(), {"app", "--managed-sign-in", "--sign-in-email"},
                                 defaults),
              (SignInPreset{true, true, std::nullopt, Method::Pelm}));
    // A refused address on the command line also hides the default.
    EXPECT_EQ(SignInPreset::load(unmanagedReady(),
                                 {"app", "--managed-sign-in", "--sign-in-email", "nobody"},
                                 defaults)
                  .email,
              std::nullopt);
    // Joined values are not recognised; only the first occurrence counts.
    EXPECT_EQ(SignInPreset::load(unmanagedReady(),
                                 {"app", "--managed-sign-in", "--sign-in-email=x@y.z",
                                  "--sign-in-method", "bogus", "--sign-in-method", "sso"},
                                 defaults),
              (SignInPreset{true, true, QString("user@pelm.test"), std::nullopt}));
    // This flag takes no value; its presence is enough.
    EXPECT_FALSE(SignInPreset::load(unmanagedReady(),
                                    {"app", "--managed-sign-in", "--sign-in-visible"}, defaults)
                     .hiddenFirst);
    // Line breaks are not trimmed from a method.
    EXPECT_EQ(SignInPreset::load(unmanagedReady(),
                                 {"app", "--managed-sign-in", "--sign-in-method", "sso\n"},
                                 defaults)
                  .method,
              std::nullopt);
}

TEST(SignInPreset, VisibleDefaultTurnsHiddenFirstOff) {
    UserDefaults defaults = UserDefaults::standard();
    defaults.setBool(SignInPreset::managedKey, true);
    // Without a policy in force the stored wish for a visible page counts, with no command line
    // flag needed.
    defaults.setBool(SignInPreset::visibleKey, true);
    EXPECT_FALSE(SignInPreset::load(unmanagedReady(), {"app"}, defaults).hiddenFirst);
}

} // namespace
