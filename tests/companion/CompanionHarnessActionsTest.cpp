#include "CompanionFixture.h"
#include "cli/Harness.h"
#include "cli/SignInPreset.h"
#include "companion/Account.h"
#include "companion/CompanionCommands.h"
#include "companion/HarnessActions.h"
#include "companion/MenuSignIn.h"
#include "companion/PanelState.h"
#include "companion/RefreshLoop.h"
#include "platform/UserDefaults.h"

namespace {

// Null when no row has this id. The pointer reaches into the model's list, so look the row up
// again after a change instead of keeping it.
const Harness* rowOf(const Companion& model, const QString& id) {
    for (const Harness& row : model.harnessActions().harnesses())
        if (row.harness == id)
            return &row;
    return nullptr;
}

} // namespace

using CompanionHarnessActions = CompanionFixture;

TEST_F(CompanionHarnessActions, ASwitchRunsThroughTheQueueAndIsPublishedOnTheModel) {
    Companion& model = start();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(rowOf(model, "pi"));
    ASSERT_FALSE(rowOf(model, "pi")->connected);
    const int before = model.harnessActions().revision();

    model.harnessActions().toggleHarness("pi");
    // No events have been processed since the call, so the pending change and the one revision
    // step must come from toggleHarness itself. The value true is the state asked for, as the row
    // was off.
    EXPECT_EQ(model.harnessActions().pendingHarnessChanges(),
              (std::map<QString, bool>{{"pi", true}}));
    EXPECT_EQ(model.harnessActions().revision(), before + 1);
    ASSERT_TRUE(waitUntil(
        [&] {
            return model.harnessActions().pendingHarnessChanges().empty() &&
                   !model.harnessActions().busy();
        },
        std::chrono::seconds(20)));
    EXPECT_EQ(model.panel().notice(), "Saved. Start a new harness session to use this change.");
    ASSERT_TRUE(rowOf(model, "pi"));
    EXPECT_TRUE(rowOf(model, "pi")->connected);
    EXPECT_EQ(runsOf("configure", "connect"), 1);
}

// The queue refreshes once it is empty, and that refresh succeeds: a failed change still says
// so after it, and a later refresh that succeeds takes the words away as before.
TEST_F(CompanionHarnessActions, AFailedChangeIsStillSaidAfterTheRefreshThatFollowsIt) {
    Companion& model = start();
    ASSERT_TRUE(settle());
    scenario(R"({"rules":[{"command":"configure connect","harness":"pi","status":1,)"
             R"("message":"The gateway refused this key."}]})");
    // Counted before the switch: only a higher snapshot count proves that the refresh after the
    // queue has run, as refreshing() is also false before it starts.
    const int refreshes = runsOf("app", "snapshot");
    model.harnessActions().toggleHarness("pi");
    ASSERT_TRUE(waitUntil(
        [&] {
            return !model.harnessActions().busy() && runsOf("app", "snapshot") > refreshes &&
                   !model.refreshLoop().refreshing();
        },
        std::chrono::seconds(20)));
    ASSERT_TRUE(model.panel().message());
    EXPECT_TRUE(model.panel().message()->contains("The gateway refused this key."))
        << model.panel().message()->toStdString();
    EXPECT_FALSE(rowOf(model, "pi")->connected);

    model.refreshLoop().refresh();
    ASSERT_TRUE(settle());
    EXPECT_EQ(model.panel().message(), std::nullopt);
}

// Switching again after a refusal: the refusal's words go as the new attempt starts, so that
// they never stand beside its "Enabling…" as if they were its outcome.
TEST_F(CompanionHarnessActions, ATriedAgainSwitchTakesAwayTheEarlierRefusal) {
    Companion& model = start();
    ASSERT_TRUE(settle());
    // The first rule is good for one run, so the first switch is refused; the next one falls to
    // the second rule and succeeds after a second.
    scenario(R"({"rules":[{"command":"configure connect","harness":"pi","status":1,"times":1,)"
             R"("message":"The gateway refused this key."},)"
             R"({"command":"configure connect","harness":"pi","delay_seconds":1}]})");
    const auto idle = [&] {
        return !model.harnessActions().busy() && !model.refreshLoop().refreshing() &&
               model.harnessActions().pendingHarnessChanges().empty();
    };
    model.harnessActions().toggleHarness("pi");
    ASSERT_TRUE(waitUntil(idle, std::chrono::seconds(20)));
    ASSERT_TRUE(model.panel().message());
    ASSERT_FALSE(rowOf(model, "pi")->connected);

    model.harnessActions().toggleHarness("pi");
    EXPECT_EQ(model.harnessActions().pendingHarnessChanges(),
              (std::map<QString, bool>{{"pi", true}}));
    // Checked without waiting, while the new attempt is still pending: its start clears the words,
    // not its success.
    EXPECT_EQ(model.panel().message(), std::nullopt);
    ASSERT_TRUE(waitUntil(idle, std::chrono::seconds(20)));
    EXPECT_TRUE(rowOf(model, "pi")->connected);
    EXPECT_EQ(model.panel().message(), std::nullopt);

    // Words that are not an action's, a refresh's failure, stay through a switch.
    model.panel().setMessage(QStringLiteral("Pelm CLI isn't installed."));
    // The row is on by now, so this switch asks for off and meets neither connect rule.
    model.harnessActions().toggleHarness("pi");
    EXPECT_EQ(model.panel().message(), "Pelm CLI isn't installed.");
    ASSERT_TRUE(waitUntil(idle, std::chrono::seconds(20)));
}

TEST_F(CompanionHarnessActions, TheMenuSignInIsPublishedOnTheModel) {
    Companion& model = start();
    ASSERT_TRUE(settle());
    // Signed in already: nothing starts.
    model.menuSignIn().signIn();
    EXPECT_FALSE(model.menuSignIn().signingIn());
    EXPECT_EQ(runsOf("login", "--connectors"), 0);
}

TEST_F(CompanionHarnessActions, AManagedMenuSignInOpensTheLinkTheLoginPrints) {
    // The scenario, the address and the managed setting are in place before the model starts, so
    // they hold for its first refresh too.
    scenario(R"({"login": "manual"})");
    TestEnvironment::setEnv("PELM_CORVANE_UI_URL", "https://corvane.pelm.test");
    UserDefaults::standard().setBool(SignInPreset::managedKey, true);
    Companion& model = start();
    ASSERT_TRUE(settle());
    std::vector<QUrl> opened;
    CompanionHooks hooks;
    hooks.openURL = [&opened](const QUrl& url) {
        opened.push_back(url);
    };
    model.setHooks(hooks);
    // A signed-in model starts no sign-in, so it has to be signed out first, and a refresh still
    // running has to end.
    model.commands().signOut();
    ASSERT_TRUE(
        waitUntil([&] { return !model.account().connected() && !model.refreshLoop().refreshing(); },
                  std::chrono::seconds(20)));

    model.menuSignIn().signIn();
    ASSERT_TRUE(waitUntil([&] { return !opened.empty(); }, std::chrono::seconds(20)));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].host(), "corvane.pelm.test");
    EXPECT_EQ(opened[0].path(), "/api/auth/cli/authorize");
    EXPECT_TRUE(model.menuSignIn().signingIn());
    // A refresh waits while the sign-in runs, and the one it asks for at its end runs.
    const int snapshots = runsOf("app", "snapshot");
    model.refreshLoop().refresh();
    EXPECT_FALSE(model.refreshLoop().refreshing());
    model.menuSignIn().cancelSignIn();
    ASSERT_TRUE(
        waitUntil([&] { return !model.menuSignIn().signingIn(); }, std::chrono::seconds(20)));
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(
        waitUntil([&] { return runsOf("app", "snapshot") > snapshots; }, std::chrono::seconds(20)));
}
