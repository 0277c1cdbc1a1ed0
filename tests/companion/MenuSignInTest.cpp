#include "companion/MenuSignIn.h"

#include "HarnessStandIn.h"
#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "support/Wait.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace HarnessStandIn;

// The services capture this Rig's address, so it must stay where it was built. signIn is declared
// last and is therefore destroyed first, while the counters its services write to still exist.
struct Rig {
    bool signedIn = false;
    bool wantAgent = false;
    SignInPreset preset;
    int refreshes = 0, queued = 0, closed = 0, reopened = 0;
    std::vector<std::pair<QString, bool>> results; // name, failed
    std::unique_ptr<MenuSignIn> signIn;

    Rig() {
        MenuSignIn::Services s;
        s.locate = CLIRun::located(HarnessStandIn::cli());
        s.signedIn = [this] {
            return signedIn;
        };
        s.preset = [this] {
            return preset;
        };
        s.closePanel = [this] {
            ++closed;
        };
        s.reopenPanel = [this] {
            ++reopened;
        };
        // Stands in for the end of a sign-in: the way back runs at once, but only after a success
        // and only if one was given.
        s.finish = [](bool succeeded, std::function<void()> comeBack) {
            if (succeeded && comeBack)
                comeBack();
        };
        s.refresh = [this] {
            ++refreshes;
        };
        s.backgroundAgentWanted = [this] {
            return wantAgent;
        };
        s.queueBackgroundAgent = [this] {
            // Pins the order of the two services: with a single sign-in, the refresh count must
            // already be 1 when the agent is queued.
            EXPECT_EQ(refreshes, 1) << "queued after the refresh started";
            ++queued;
        };
        // Keeps only the event's name and whether a failure came with it, so a success reads as
        // {"sign_in", false}.
        s.telemetry = [this](const QString& name, const TelemetryFields&,
                             const std::optional<TelemetryFailure>& failure) {
            results.push_back({name, failure.has_value()});
        };
        signIn = std::make_unique<MenuSignIn>(std::move(s));
    }
    // Returns false if the sign-in is still running after 20 seconds, which the tests assert on.
    bool done() {
        return waitUntil([&] { return !signIn->signingIn(); }, std::chrono::seconds(20));
    }
};

class MenuSignInTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (TestEnvironment::pelm().isEmpty())
            GTEST_SKIP() << "no stand-in CLI in this build";
        // Starts each test signed out. The logout is marked as the test's own straight away,
        // because ownLastRun() takes the latest start in the log; without it, commands() would
        // list the logout too.
        CLIWorker worker;
        worker.run(HarnessStandIn::cli(), Command::logout);
        ownLastRun();
    }
};

} // namespace

TEST_F(MenuSignInTest, SignsInWithConnectorsAndThenQueuesTheBackgroundAgent) {
    Rig rig;
    rig.wantAgent = true;
    rig.signIn->signIn();
    EXPECT_TRUE(rig.signIn->signingIn());
    // Must be ignored while the first is running: the log below holds one pair of commands and the
    // panel was closed once.
    rig.signIn->signIn(); // one at a time
    ASSERT_TRUE(rig.done());
    EXPECT_EQ(rig.signIn->signInError(), std::nullopt);
    EXPECT_EQ(commands(),
              QStringList({"connectors capabilities", "login --connectors --timeout 180"}));
    // command() joins the first two words, so this picks the login and passes over the
    // capabilities check before it.
    for (const Invocation& run : invocations())
        if (run.command() == "login --connectors") {
            EXPECT_EQ(run.status, 0);
        }
    EXPECT_EQ(rig.closed, 1);
    EXPECT_EQ(rig.reopened, 0);
    EXPECT_EQ(rig.refreshes, 1);
    EXPECT_EQ(rig.queued, 1);
    ASSERT_EQ(rig.results.size(), 1u);
    EXPECT_EQ(rig.results[0], std::make_pair(QString("sign_in"), false));
}

TEST_F(MenuSignInTest, AFailedConnectorsSignInIsBlamedOnceAndNotTriedAgain) {
    scenario(R"({"login": "deny"})");
    Rig rig;
    rig.signIn->signIn();
    ASSERT_TRUE(rig.done());
    ASSERT_TRUE(rig.signIn->signInError());
    // Checks only the ending, as the text before it depends on the failure.
    EXPECT_TRUE(
        rig.signIn->signInError()->endsWith(" Sign in again to continue without connectors."))
        << rig.signIn->signInError()->toStdString();
    EXPECT_TRUE(rig.signIn->connectorLoginFailed());

    scenario(R"({"login": "auto"})");
    // The preset is asked for through a service, so this change reaches the next sign-in of the
    // same Rig.
    rig.preset.managed = true;
    rig.signIn->signIn();
    ASSERT_TRUE(rig.done());
    EXPECT_EQ(rig.signIn->signInError(), std::nullopt);
    // mid(2) skips the capabilities check and the denied login of the first attempt. What remains
    // is one plain account login, with no new capabilities check and no connectors.
    EXPECT_EQ(commands().mid(2), QStringList({"account login --timeout 180 --no-browser"}));
    EXPECT_EQ(rig.reopened, 1);
    EXPECT_FALSE(rig.signIn->connectorLoginFailed());
}

TEST_F(MenuSignInTest, CancellingShowsNothingAndRetryStartsAFreshSignIn) {
    scenario(R"({"login": "manual"})");
    Rig rig;
    rig.signIn->signIn();
    // Two commands in the log mean that the login itself has started, so the retry meets a running
    // login and not the check before it.
    ASSERT_TRUE(waitUntil([&] { return commands().size() == 2; }));
    rig.signIn->retrySignIn();
    // The retry runs both commands again, which makes four.
    ASSERT_TRUE(waitUntil([&] { return commands().size() == 4; }, std::chrono::seconds(10)));
    EXPECT_TRUE(rig.signIn->signingIn());
    rig.signIn->cancelSignIn();
    ASSERT_TRUE(rig.done());
    EXPECT_EQ(rig.signIn->signInError(), std::nullopt);
    EXPECT_FALSE(rig.signIn->connectorLoginFailed());
    EXPECT_EQ(commands().filter("connectors capabilities").size(), 2);
    // Both attempts report a result, the replaced one and the cancelled one, yet together they
    // cause a single refresh.
    EXPECT_EQ(rig.results.size(), 2u);
    EXPECT_EQ(rig.refreshes, 1);
}

// Without a CLI (the preview) a click on Sign In starts nothing and shows nothing, not even the
// policy's refusal.
TEST(MenuSignInWithoutCLI, SigningInDoesNothing) {
    int started = 0;
    MenuSignIn::Services s;
    // A policy that would refuse the sign-in, so an error would show if it were consulted before
    // the missing CLI. No locate service is set.
    s.readPolicy = [] {
        PolicySnapshot refused;
        refused.state = PolicySnapshot::State::invalidManagedProfile;
        return refused;
    };
    s.started = [&] {
        ++started;
    };
    MenuSignIn signIn(std::move(s));
    signIn.signIn();
    signIn.retrySignIn();
    EXPECT_FALSE(signIn.signingIn());
    EXPECT_FALSE(signIn.signInError());
    EXPECT_EQ(started, 0);
}
