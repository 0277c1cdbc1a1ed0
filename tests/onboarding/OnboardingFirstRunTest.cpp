/*
 * Plays a first run from end to end: one launch that must open onboarding, the walk through the
 * model's steps on fake time, and a second launch that must go straight to the menu bar. Between
 * the launches, the finished handler stores the completion value, so the order of the three parts
 * is what the test checks.
 */
#include "OnboardingFixture.h"
#include "app/AppUpdater.h"
#include "app/LoginTestSetup.h"
#include "app/MenuController.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using Step = Onboarding::Step;
using SetupCase = OnboardingSetup::Case;

// A launch of the application: how often it opened onboarding and started the menu bar.
struct Launch {
    int onboarding = 0;
    int menuBars = 0;
};

// Runs the real controller's launch once on stub parts that count or do nothing. The counter is
// declared first because the lambdas hold a reference to it and locals are destroyed in reverse
// order.
Launch launchApplication(FakeScheduler& scheduler) {
    Launch launch;
    LoginTestSetup login;
    AppUpdater updater{nullptr, {}, scheduler, [](auto&&...) {
                       }};
    MenuController::Parts parts;
    parts.startMenuBar = [&launch](const std::optional<PolicySnapshot>&) {
        ++launch.menuBars;
        MenuController::Model model;
        model.notice = [] {
            return std::optional<QString>();
        };
        model.setNotice = [](const std::optional<QString>&) {
        };
        model.setLoginEnabled = [](bool) {
        };
        model.setTelemetryAllowed = [](bool) {
        };
        model.cancelSignIn = [] {
        };
        model.busy = [] {
            return false;
        };
        model.shutdown = [] {
        };
        return std::optional<MenuController::Model>(model);
    };
    parts.presentOnboarding = [&launch](bool) {
        ++launch.onboarding;
        return true;
    };
    parts.record = [](const QString&, const TelemetryFields&, TelemetryLevel) {
    };
    parts.exit = [](int) {
    };
    parts.terminateApplication = [] {
    };
    parts.writeError = [](const QString&) {
    };
    parts.alert = [](const QString&, const QString&) {
    };
    // The controller takes the instance over and both end with this function, before the second
    // launch acquires the same state folder.
    auto instance =
        AppInstance::acquire(TestEnvironment::home() + "/state", {"CorvaneMenuBar"}, nullptr);
    MenuController controller(std::move(instance), parts, updater, scheduler, ::getuid());
    controller.applicationDidFinishLaunching();
    return launch;
}

TEST(OnboardingFirstRun, ANewUserWalksFromTheIntroToTheMenuBarAndIsNotAskedAgain) {
    // Nobody signed in, no agent connected yet.
    OnboardingFixture::standIn({"account", "logout"});
    OnboardingFixture::standIn({"configure", "disconnect", "claude-code", "codex", "opencode"});
    OnboardingFixture f;
    EXPECT_EQ(launchApplication(f.scheduler).onboarding, 1);

    OnboardingModel& m = f.make();
    // Connected before start() so that no finish can be missed.
    QObject::connect(&m, &OnboardingModel::finished, [&m] {
        Onboarding::storeCompleted();
        m.shutdown();
    });
    m.start(false);
    // The step can change while the connector check is still running, so both are waited for.
    ASSERT_TRUE(f.drive([&] { return m.step() == Step::signIn && !m.connectors().checking(); }));
    EXPECT_FALSE(m.signIn().signedIn());
    m.signIn().signIn();
    ASSERT_TRUE(
        f.drive([&] { return m.step() == Step::harnesses && m.agents().harnessesLoaded(); }));
    // The plan is read only once checks, keys and catalog have settled and no CLI run is left that
    // could still change it.
    ASSERT_TRUE(f.drive([&] {
        return !m.connectors().checking() && !m.keys().loading() &&
               m.catalog().load().is(OnboardingCatalog::Case::loaded) && m.runningWorkers() == 0;
    }));
    EXPECT_EQ(m.agents().plan().connects.size(), 5);
    EXPECT_TRUE(m.agents().savedKeys().empty());

    m.setUp(false);
    ASSERT_TRUE(f.drive(
        [&] { return m.setup().state().is(SetupCase::done) && !m.connectors().settingUp(); }));
    for (const Harness& row : m.agents().detected())
        EXPECT_TRUE(row.connected) << row.harness.toStdString();
    EXPECT_EQ(m.connectors().states().at("opencode"), ConnectorState::configured);
    m.finishProgress();
    // Nothing drives the event loop since finishProgress(), so the step has to change within the
    // call; the same holds for the two calls below.
    ASSERT_EQ(m.step(), Step::connectors);
    m.leaveConnectors();
    ASSERT_EQ(m.step(), Step::menuBar);
    m.finish(true);
    EXPECT_TRUE(m.isStopped());

    // The exact list also catches a repeated or extra step: the intro and the set-up progress must
    // add no event of their own.
    QStringList steps;
    for (const auto& event : f.named("onboarding_step"))
        steps.append(event.text("step"));
    EXPECT_EQ(steps, (QStringList{"signIn", "harnesses", "connectors", "menuBar"}));
    EXPECT_EQ(UserDefaults::standard().integerValue(Onboarding::completedKey), 2);

    // The next launch goes straight to the menu bar.
    const Launch second = launchApplication(f.scheduler);
    EXPECT_EQ(second.onboarding, 0);
    EXPECT_EQ(second.menuBars, 1);
}

} // namespace
