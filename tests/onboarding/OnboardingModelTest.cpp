/*
 * Puts an onboarding model into chosen states and checks the rules it keeps across its parts: what
 * counts as work in flight, how long an update is held back, which telemetry events are recorded,
 * how much room the window gets and when a CLI run is refused or cancelled. The fixture builds the
 * model, moves the clock by hand and gathers the events, and the Access setters reach states
 * without a real sign-in or setup. The setters go through the part models themselves, so recording
 * and announcing happen as a result of the change. A state that a rule depends on has to be set
 * before the rule is read.
 */
#include "OnboardingFixture.h"
#include "OnboardingModelTestAccess.h"
#include "cli/CLIError.h"
#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "onboarding/connectors/ConnectorsPageModel.h"
#include "policy/PolicyDenied.h"

#include <gtest/gtest.h>

namespace {

using Access = OnboardingModelTestAccess;
using Field = OnboardingModel::Field;
using Step = Onboarding::Step;
using namespace std::chrono_literals;

TEST(OnboardingModel, AFreshModelWaitsOnItsFirstPageAndRecordsNothing) {
    OnboardingFixture f;
    OnboardingModel& m = f.make();
    EXPECT_EQ(m.step(), Step::intro);
    EXPECT_EQ(m.install().state(), OnboardingInstall::State::checking());
    EXPECT_EQ(m.agents().keyChoice(), HarnessSetup::KeyChoice::createNew());
    EXPECT_EQ(m.menuBar().previewHeight(), 608);
    EXPECT_EQ(m.connectors().state(), ConnectorState::checking);
    EXPECT_TRUE(m.agents().harnesses().empty() && m.catalog().connectors().empty() &&
                !m.signIn().account());
    EXPECT_TRUE(f.events.empty());
    // The extra is counted from a preview height of 608, the height a fresh model has, so nothing
    // is added here.
    EXPECT_EQ(m.windowExtra(Step::menuBar), 0);
    EXPECT_EQ(m.windowExtra(Step::signIn), m.connectors().controlsHeight());

    // A second fixture keeps its own event list, so the empty list checked above is not disturbed.
    // The connectors-only model opens past the intro, and that jump is recorded as a step change
    // from intro.
    OnboardingFixture connectors;
    OnboardingModel& c = connectors.make(TestEnvironment::pelm(), true);
    EXPECT_EQ(c.step(), Step::connectors);
    ASSERT_EQ(connectors.events.size(), 1u);
    EXPECT_EQ(connectors.events[0].name, "onboarding_step");
    EXPECT_EQ(connectors.events[0].text("step"), "connectors");
    EXPECT_EQ(connectors.events[0].text("from"), "intro");
    EXPECT_EQ(connectors.events[0].text("connectors_only"), "true");
}

TEST(OnboardingModel, EachRunningPieceOfWorkHoldsAnUpdateBack) {
    // Each entry switches on one piece of work through one setter. A new kind of work that must
    // hold an update back needs an entry here.
    const std::vector<std::pair<const char*, std::function<void(OnboardingModel&)>>> cases{
        {"account check",
         [](OnboardingModel& m) {
             Access::setCheckingAccount(m, true);
         }},
        {"sign-in",
         [](OnboardingModel& m) {
             Access::setSigningIn(m, true);
         }},
        {"setup",
         [](OnboardingModel& m) {
             Access::setSetup(m, {OnboardingSetup::Case::running, {}});
         }},
        {"connector check",
         [](OnboardingModel& m) {
             Access::setCheckingConnectors(m, true);
         }},
        {"forced quit",
         [](OnboardingModel& m) {
             Access::setForcingQuit(m, true);
         }},
        {"restart all",
         [](OnboardingModel& m) {
             Access::setRestartingAll(m, true);
         }},
        {"approval",
         [](OnboardingModel& m) {
             Access::setCatalogWaiting(m, {{"slack", QDateTime::currentDateTimeUtc()}});
         }},
        {"finishing",
         [](OnboardingModel& m) {
             Access::setFinishing(m);
         }},
    };
    for (const auto& [name, set] : cases) {
        OnboardingFixture f;
        OnboardingModel& m = f.make();
        // A fresh model is still checking the CLI, which counts as work by itself. Install is set
        // to ready and the waiting list emptied first, so the answer turns from false to true
        // through the case's own setter.
        Access::setInstall(m, OnboardingInstall::State::ready());
        Access::setCatalogWaiting(m, {});
        EXPECT_FALSE(m.hasInFlightWork()) << name;
        set(m);
        EXPECT_TRUE(m.hasInFlightWork()) << name;
    }
    // A CLI still being checked holds the first run back, not a connectors-only window.
    OnboardingFixture normal, only;
    EXPECT_TRUE(normal.make().hasInFlightWork());
    EXPECT_FALSE(only.make(TestEnvironment::pelm(), true).hasInFlightWork());
}

TEST(OnboardingModel, AStepChangeIsRecordedOnceAndHoldsUpdatesForAMinute) {
    OnboardingFixture f;
    OnboardingModel& m = f.make();
    Access::setInstall(m, OnboardingInstall::State::ready());
    // Lets two minutes go by, so that a hold left from building the model has run out and the
    // later hold can come from the step change alone.
    f.pass(120s);
    EXPECT_FALSE(m.blocksUpdate());
    // The second call asks for the step the model is already on, so it must add no event.
    m.go(Step::menuBar);
    m.go(Step::menuBar);
    ASSERT_EQ(f.named("onboarding_step").size(), 1u);
    EXPECT_EQ(f.named("onboarding_step")[0].text("from"), "intro");
    // The hold covers 0 up to but not including 60 s: at 59 s it still blocks, one second later it
    // is over.
    f.pass(59s);
    EXPECT_TRUE(m.blocksUpdate());
    f.pass(1s);
    EXPECT_FALSE(m.blocksUpdate());
}

TEST(OnboardingModel, OnlyASetupThatEndsIsRecorded) {
    OnboardingFixture f;
    OnboardingModel& m = f.make();
    Access::setSelected(m, {"codex", "pi"});
    // Of the four states set here, running is not an end and the second done equals the state
    // already held, so two events remain: one for done and one for failed.
    Access::setSetup(m, {OnboardingSetup::Case::running, {}});
    Access::setSetup(m, {OnboardingSetup::Case::done, {}});
    Access::setSetup(m, {OnboardingSetup::Case::done, {}});
    Access::setSetup(m, {OnboardingSetup::Case::failed, "It broke."});
    const auto setups = f.named("onboarding_setup");
    ASSERT_EQ(setups.size(), 2u);
    EXPECT_EQ(setups[0].text("outcome"), "ok");
    // The number comes from the selected set, which holds codex and pi.
    EXPECT_EQ(setups[0].text("agents"), "2");
    EXPECT_EQ(setups[0].text("connectors"), "true");
    EXPECT_EQ(setups[1].text("outcome"), "failed");
    EXPECT_EQ(setups[1].level, TelemetryLevel::error);
    // The failure text stays out of the event; the outcome and the error level are what tell of
    // it.
    EXPECT_EQ(setups[1].fields.count("message"), 0u);
}

TEST(OnboardingModel, WindowRoomFollowsTheScreenAndTheCatalog) {
    OnboardingFixture f;
    double height = 900;
    // The height is captured by reference, so a later assignment changes what the model reads for
    // the screen.
    f.services.screenHeight = [&height] {
        return std::optional<double>(height);
    };
    OnboardingModel& m = f.make();
    // The room is the height less 282 and does not go below zero: 900 gives 618, while 250 would
    // give -32 and becomes 0.
    EXPECT_EQ(m.menuBar().previewRoom(), 618);
    m.menuBar().updatePreviewRoom(250);
    EXPECT_EQ(m.menuBar().previewRoom(), 0);
    m.menuBar().updatePreviewRoom(282.4); // 0.4 from the stored room: kept
    EXPECT_EQ(m.menuBar().previewRoom(), 0);
    m.menuBar().setPreviewHeight(500);
    // A preview lower than 608 makes the window smaller: 500 - 608 = -108.
    EXPECT_EQ(m.windowExtra(Step::menuBar), -108);

    // 40 connectors on a tall screen show five rows; one connector shows one.
    height = 2000;
    // The numbers fit 116 for each row, counted from three rows: five rows give 2 * 116 = 232, and
    // one row gives -2 * 116 = -232.
    Access::setCatalog(m, std::vector<CatalogConnector>(40));
    EXPECT_EQ(m.catalog().gridGrowth(), 232);
    EXPECT_EQ(m.windowExtra(Step::connectors), 232);
    Access::setCatalog(m, std::vector<CatalogConnector>(1));
    EXPECT_EQ(m.catalog().gridGrowth(), -232);
}

// A part model's announcement reaches the pages as the flow's one field.
TEST(OnboardingModel, TheConnectorCheckAndTheCatalogAnnounceThroughTheFlow) {
    OnboardingFixture f;
    OnboardingModel& m = f.make();
    OnboardingCanvasModel canvas(m, true, {});
    ConnectorsPageModel page;
    // The page keeps a pointer to the canvas. It is declared after the canvas, so it is destroyed
    // first and the pointer stays good for its whole life.
    page.setCanvas(&canvas);
    const std::vector<std::tuple<const char*, Field, std::function<void()>>> cases{
        {"catalog", Field::catalog,
         [&m] {
             Access::setCatalog(m, std::vector<CatalogConnector>(3));
         }},
        {"connector check", Field::connectors,
         [&m] {
             m.connectors().setControlsHeight(24);
         }},
    };
    for (const auto& [name, field, change] : cases) {
        std::vector<Field> announced;
        const auto watch = QObject::connect(&m, &OnboardingModel::changed,
                                            [&announced](Field f) { announced.push_back(f); });
        // The revision is read just before the change, because the test asks for growth and not
        // for a fixed number.
        const int before = page.revision();
        change();
        // The slot writes to a vector that belongs to this pass of the loop, so it must be
        // disconnected before the vector goes away.
        QObject::disconnect(watch);
        EXPECT_EQ(announced, std::vector<Field>{field}) << name;
        EXPECT_GT(page.revision(), before) << name;
    }
    // The three connectors set by the first case are still there, as the second case leaves the
    // catalog alone.
    EXPECT_EQ(page.count(), 3);
}

TEST(OnboardingModel, TheRunnerGatesEveryRunAndForgetsItsWorkers) {
    OnboardingFixture f;
    OnboardingModel& m = f.make();
    // An empty result from failure means that the run ended without an exception. The worker must
    // be forgotten by then, whether the run succeeded or not.
    EXPECT_FALSE(
        f.failure(m.run(Command::configureList, 55, false, {}, std::make_shared<CLIWorker>(), {})));
    EXPECT_EQ(m.runningWorkers(), 0u);

    // A run that fails leaves no worker behind.
    const auto failed = f.failure(
        m.run({"no-such-group"}, 55, false, {}, std::make_shared<CLIWorker>(), std::nullopt));
    ASSERT_TRUE(failed);
    EXPECT_EQ(m.runningWorkers(), 0u);

    // A policy that changes while the CLI is located refuses the run.
    f.services.locate = [&f](const std::optional<QString>& cli) {
        // The policy changes here, inside the lookup, so it is already different when the run gets
        // its path back. A check made just at the start of the run would miss it.
        f.managed({});
        ResolvedCLI found;
        found.path = *cli;
        found.searchPath = "/usr/bin:/bin";
        return std::optional<ResolvedCLI>(found);
    };
    OnboardingModel& gated = f.make();
    // The command list is compared before and after: the refusal has to come before the CLI is
    // started, not after it has already changed something.
    const QStringList before = OnboardingFixture::commands();
    const auto refused = f.failure(gated.run(Command::configureList, 55, false, {},
                                             std::make_shared<CLIWorker>(), std::nullopt));
    ASSERT_TRUE(refused);
    EXPECT_THROW(std::rethrow_exception(refused), PolicyDenied);
    EXPECT_EQ(OnboardingFixture::commands(), before);
}

TEST(OnboardingModel, AStoppedModelStartsNothingAndFinishesOnce) {
    OnboardingFixture f;
    OnboardingModel& m = f.make();
    std::vector<bool> finishes;
    QObject::connect(&m, &OnboardingModel::finished,
                     [&finishes](bool addMenuBar) { finishes.push_back(addMenuBar); });
    // The second shutdown must be harmless, since it finds the model already stopped.
    m.shutdown();
    m.shutdown();
    const auto stopped =
        f.failure(m.run(Command::configureList, 55, false, {}, std::make_shared<CLIWorker>(), {}));
    // A stopped model answers with a CLIError of kind cancelled, so callers can tell it from a run
    // that went wrong.
    ASSERT_TRUE(HarnessSetup::cliError(stopped));
    EXPECT_EQ(HarnessSetup::cliError(stopped)->kind(), CLIError::Kind::cancelled);
    // The result does not matter here; failure just runs the task to its end, so that the empty
    // command list below says something.
    f.failure(m.signIn().loadAccount(true));
    EXPECT_TRUE(OnboardingFixture::commands().isEmpty());

    // The first call decides. The later false neither announces again nor changes the menu bar
    // answer, and one event is recorded.
    m.finish(true);
    m.finish(false);
    EXPECT_EQ(finishes, std::vector<bool>{true});
    EXPECT_TRUE(m.finishStep().addingToMenuBar());
    EXPECT_FALSE(m.finishStep().closing());
    ASSERT_EQ(f.named("onboarding_finished").size(), 1u);
    EXPECT_EQ(f.named("onboarding_finished")[0].text("menu_bar"), "true");
    // Finishing counts as work in flight, so the update stays held back after the flow has
    // announced its end.
    EXPECT_TRUE(m.hasInFlightWork());
}

} // namespace
