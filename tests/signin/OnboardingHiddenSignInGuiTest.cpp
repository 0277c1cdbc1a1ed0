#include "OnboardingFixture.h"
#include "SignInSite.h"
#include "signin/WebSignInLibrary.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using Step = Onboarding::Step;

// The onboarding model of a managed install whose preset signs in hidden through single sign-on,
// on the sign-in step with the CLI's login prepared.
struct HiddenOnboarding {
    explicit HiddenOnboarding(SignInSite& site) {
        OnboardingFixture::standIn({"account", "logout"});
        OnboardingFixture::scenario(R"({"login": "callback"})");
        TestEnvironment::setEnv("PELM_CORVANE_UI_URL", site.origin("corvane.test").toStdString());
        f.services.arguments = QStringList{"corvane", "--managed-sign-in", "--sign-in-method",
                                           "sso",     "--sign-in-email",   "ada@example.test"};
        HiddenWebSignInSettings settings;
        settings.domains = {"pelm.test", "okta.test", "team.access.test"};
        // The pages come from the module the app loads, as in the app.
        f.services.signInHooks.makeHidden = WebSignInLibrary::factory(
            QString::fromLocal8Bit(qgetenv("CORVANE_BUILD_DIR")) + "/src/corvane-web-signin.so",
            settings);
    }

    OnboardingModel& atSignIn() {
        OnboardingModel& m = f.make();
        m.start(false);
        EXPECT_TRUE(
            f.drive([&] { return m.step() == Step::signIn && !m.connectors().checking(); }));
        EXPECT_TRUE(f.drive([&] { return m.signIn().hasHeldLogin(); }))
            << "the hidden sign-in is prepared";
        return m;
    }

    OnboardingFixture f;
};

// A managed install whose preset signs in hidden through single sign-on: the onboarding model
// prepares the CLI's login, the user's click releases it, and the hidden view walks the flow to
// the stand-in's loopback callback, so the login ends signed in with no browser opened.
TEST(OnboardingHiddenSignIn, AManagedSignInCompletesThroughTheHiddenView) {
    SignInSite site(true);
    site.addSingleSignOnFlow();
    HiddenOnboarding onboarding(site);
    OnboardingModel& m = onboarding.atSignIn();
    m.signIn().signIn();
    ASSERT_TRUE(onboarding.f.drive([&] { return m.signIn().signedIn(); }));
    EXPECT_FALSE(m.signIn().signInError());
    EXPECT_TRUE(onboarding.f.opened.empty()) << "no browser";
    EXPECT_TRUE(site.requested("corp.okta.test"));
    EXPECT_TRUE(site.requested("login.pelm.test"));
}

// The identity provider asks for a password: the hidden view gives up and the same sign-in
// opens in the browser, where the person finishes it, while the CLI's login keeps waiting.
TEST(OnboardingHiddenSignIn, APageThatNeedsThePersonOpensTheSameSignInInTheBrowser) {
    SignInSite site(true);
    site.addSingleSignOnFlow();
    site.page("corp.okta.test/app/sso", SignInSite::body("<form><input type=password></form>"));
    HiddenOnboarding onboarding(site);
    OnboardingModel& m = onboarding.atSignIn();
    m.signIn().signIn();
    ASSERT_TRUE(onboarding.f.drive([&] { return !onboarding.f.opened.empty(); }));
    ASSERT_EQ(onboarding.f.opened.size(), 1u);
    const QUrl browser = onboarding.f.opened[0];
    EXPECT_EQ(browser.host(), "corvane.test");
    EXPECT_EQ(browser.path(), "/api/auth/sign-in/pelm/start");
    EXPECT_TRUE(m.signIn().signingIn()) << "the login waits for the browser";
    EXPECT_FALSE(m.signIn().signedIn());
    m.signIn().cancelSignIn();
    ASSERT_TRUE(onboarding.f.drive([&] { return !m.signIn().signingIn(); }));
    EXPECT_EQ(onboarding.f.opened.size(), 1u);
}

} // namespace
