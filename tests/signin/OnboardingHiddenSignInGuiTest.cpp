#include "OnboardingFixture.h"
#include "SignInSite.h"
#include "signin/HiddenWebSignIn.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using Step = Onboarding::Step;

// A managed install whose preset signs in hidden through single sign-on: the onboarding model
// prepares the CLI's login, the user's click releases it, and the hidden view walks the flow to
// the stand-in's loopback callback, so the login ends signed in with no browser opened.
TEST(OnboardingHiddenSignIn, AManagedSignInCompletesThroughTheHiddenView) {
    SignInSite site(true);
    site.addSingleSignOnFlow();
    OnboardingFixture f;
    OnboardingFixture::standIn({"account", "logout"});
    OnboardingFixture::scenario(R"({"login": "callback"})");
    TestEnvironment::setEnv("PELM_CORVANE_UI_URL", site.origin("corvane.test").toStdString());
    f.services.arguments = QStringList{"corvane", "--managed-sign-in", "--sign-in-method",
                                       "sso",     "--sign-in-email",   "ada@example.test"};
    HiddenWebSignIn::Settings settings;
    settings.domains = {"pelm.test", "okta.test", "team.access.test"};
    f.services.signInHooks.makeHidden = HiddenWebSignIn::factory(settings);

    OnboardingModel& m = f.make();
    m.start(false);
    ASSERT_TRUE(f.drive([&] { return m.step() == Step::signIn && !m.checkingConnectors(); }));
    ASSERT_TRUE(f.drive([&] { return m.hasHeldLogin(); })) << "the hidden sign-in is prepared";
    m.signIn();
    ASSERT_TRUE(f.drive([&] { return m.signedIn(); }));
    EXPECT_FALSE(m.signInError());
    EXPECT_TRUE(f.opened.empty()) << "no browser";
    EXPECT_TRUE(site.requested("corp.okta.test"));
    EXPECT_TRUE(site.requested("login.pelm.test"));
}

} // namespace
