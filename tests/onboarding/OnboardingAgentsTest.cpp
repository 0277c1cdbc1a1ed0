/*
 * Checks how onboarding treats the agents on this computer: grouping their saved keys, spotting
 * foreign ones, deciding whether to ask the key question, reading the key list and updating a CLI
 * that lacks commands. Several tests put rows and states straight into the model through Access
 * and read what it derives from them. The key list and update tests run commands instead and wait
 * for the model to settle before they look. The last test is about signals: a change must reach
 * the views that show it.
 */
#include "OnboardingFixture.h"
#include "OnboardingModelTestAccess.h"
#include "cli/CLIInstaller.h"
#include "onboarding/agents/HarnessStepModel.h"
#include "onboarding/agents/UpdateCLIPageModel.h"
#include "onboarding/window/OnboardingCanvasModel.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using Access = OnboardingModelTestAccess;
using Step = Onboarding::Step;
using namespace std::chrono_literals;

const QString production = "https://api.corvane.pelm.ai/v1";

// Key and endpoint are stored only for a connected row, so an unconnected one ignores both
// arguments. Keys are passed in masked form, because grouping works on the part after the
// ellipsis.
Harness agent(const QString& id, bool connected, std::optional<QString> key = std::nullopt,
              std::optional<QString> endpoint = production) {
    Harness row;
    row.harness = id;
    row.name = id.toUpper();
    row.installed = true;
    row.connected = connected;
    if (connected) {
        row.endpoint = endpoint;
        row.apiKey = key;
    }
    return row;
}

// A CLI that answers every command with the reply and status the test wrote last.
QString cannedCLI() {
    // The script reads both files at each run, so reply() can change the answer without writing a
    // new script. It finds them through HOME, which must be the test home when it runs.
    const QString path = TestEnvironment::home() + "/canned-pelm";
    QFile script(path);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\ncat \"$HOME/reply.json\"\nexit \"$(cat \"$HOME/status\")\"\n");
    // Closed before anyone runs it: this flushes the text, and Linux refuses to execute a file
    // that is still open for writing.
    script.close();
    ::chmod(QFile::encodeName(path).constData(), 0700);
    return path;
}

// Both files are flushed and closed on return, so the next command sees the whole reply. A failed
// open ends only this function, not the test that called it.
void reply(const QByteArray& json, int status = 0) {
    QFile body(TestEnvironment::home() + "/reply.json"), code(TestEnvironment::home() + "/status");
    ASSERT_TRUE(body.open(QIODevice::WriteOnly) && code.open(QIODevice::WriteOnly));
    body.write(json);
    code.write(QByteArray::number(status));
}

TEST(OnboardingAgents, SavedKeysGroupTheAccountsAgentsByTheVisibleEndOfTheirKey) {
    OnboardingFixture f;
    OnboardingModel& m = f.make();
    Access::setHarnesses(
        m, {agent("a", true, "sk_live\u2026WXYZ"), agent("b", true, "sk_test\u2026WXYZ"),
            agent("plain", true, "sk_liveWXYZ"), agent("short", true, "sk\u2026XYZ"),
            agent("c", true, "sk\u2026LMNOP"),
            // another of the gateway's deployments: moved, never offered
            agent("qa", true, "sk\u2026WXYZ", "https://api.corvane.qa.pelm.ai/v1")});
    // Three of the six rows are grouped. "plain" has no ellipsis, "short" shows only three
    // characters after it, and "qa" is on another deployment. "a" and "b" differ in front but
    // share WXYZ, so they form one group that takes its masked text from the first.
    const auto keys = m.agents().savedKeys();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].suffix, "WXYZ");
    EXPECT_EQ(keys[0].masked, "sk_live\u2026WXYZ");
    EXPECT_EQ(keys[0].agents, (QStringList{"A", "B"}));
    EXPECT_EQ(keys[1].suffix, "LMNOP");
    EXPECT_EQ(m.agents().foreignHarnesses(), std::set<QString>{"qa"});
}

TEST(OnboardingAgents, AnAgentIsForeignByItsEndpointOrByAKeyTheAccountDoesNotHave) {
    OnboardingFixture f;
    OnboardingModel& m = f.make();
    Access::setHarnesses(
        m, {agent("known-key", true, "sk\u2026AAAA"), agent("other-key", true, "sk\u2026BBBB"),
            agent("unknown-url", true, "sk\u2026AAAA", "https://gateway.example/v1"),
            agent("off", false)});
    // Without the whole key list only the endpoint can tell.
    EXPECT_TRUE(m.agents().foreignHarnesses().empty());
    Access::setKnownKeySuffixes(m, std::set<QString>{"AAAA"});
    // BBBB is not among the account's keys, so its agent is now foreign. "unknown-url" has the
    // known key AAAA and is not counted, and "off" is not connected.
    EXPECT_EQ(m.agents().foreignHarnesses(), std::set<QString>{"other-key"});
}

TEST(OnboardingAgents, TheKeyQuestionComesOnlyForOneSavedKeyAndNothingToMove) {
    OnboardingFixture f;
    OnboardingModel& m = f.make();
    Access::setHarnesses(m,
                         {agent("a", true, "sk\u2026AAAA"), agent("b", false), agent("c", false)});
    Access::setSelected(m, {"a", "b", "c"});
    EXPECT_TRUE(m.agents().canReuseSavedKey());
    EXPECT_TRUE(m.needsKeyChoice());
    Access::setSetup(m, {OnboardingSetup::Case::failed, "x"});
    EXPECT_FALSE(m.needsKeyChoice());
    // Clears the failure, so that the last expectation is decided by the agents and not by the
    // setup.
    Access::setSetup(m, {});
    Access::setHarnesses(m,
                         {agent("a", true, "sk\u2026AAAA"), agent("b", false),
                          agent("qa", true, "sk\u2026CCCC", "https://api.corvane.qa.pelm.ai/v1")});
    Access::setSelected(m, {"a", "b", "qa"});
    // "qa" is connected, but to another deployment, so it is planned as a connection like "b".
    // Having an agent to move rules the key question out.
    EXPECT_EQ(m.agents().plan().connects, (QStringList{"b", "qa"}));
    EXPECT_FALSE(m.needsKeyChoice());
}

TEST(OnboardingAgents, OnlyAWholeKeyListTellsTheAccountsKeys) {
    // `before` and `after` are the known key endings around the load. No value means that the
    // whole list is not known, which is different from a known empty set.
    struct Row {
        const char* reply;
        int status;
        std::optional<std::set<QString>> before;
        int keys;
        std::optional<std::set<QString>> after;
    };
    const std::set<QString> aaaa{"AAAA"};
    // Only an explicit "has_more": false with an ending for the key gives a known set. When
    // has_more is true or absent, or last_four is missing, a set known before is dropped, although
    // the key is still counted.
    const std::vector<Row> rows{
        {R"({"data":[{"id":"k1","last_four":"AAAA"}],"has_more":false})", 0, {}, 1, aaaa},
        {R"({"data":[{"id":"k1","last_four":"AAAA"}],"has_more":true})", 0, aaaa, 1, {}},
        {R"({"data":[{"id":"k1","last_four":"AAAA"}]})", 0, aaaa, 1, {}},
        {R"({"data":[{"id":"k1"}],"has_more":false})", 0, aaaa, 1, {}},
        // A failed listing keeps the count and adds the keys made here to a known set.
        {R"({"error":{"message":"Down."}})", 1, aaaa, 0, std::set<QString>{"AAAA", "ZZZZ"}},
        {R"({"error":{"message":"Down."}})", 1, {}, 0, {}},
    };
    for (const Row& row : rows) {
        OnboardingFixture f;
        OnboardingModel& m = f.make(cannedCLI());
        // Noted before the known set is overwritten on the next line, so ZZZZ can come back only
        // through load(). That happens when the listing fails; a whole list replaces the set, as
        // the first row shows.
        m.keys().noteMade(R"({"id":"k9","name":"n","secret":"sk_new_123ZZZZ"})");
        Access::setKnownKeySuffixes(m, row.before);
        reply(row.reply, row.status);
        f.failure(m.keys().load(std::nullopt));
        EXPECT_EQ(m.keys().count(), row.keys) << row.reply;
        EXPECT_EQ(m.keys().knownSuffixes(), row.after) << row.reply;
        EXPECT_FALSE(m.keys().loading());
    }
}

TEST(OnboardingAgents, ACLIThatLacksCommandsShowsTheUpdatePage) {
    OnboardingFixture f;
    OnboardingFixture::scenario(R"({"missing_commands": ["configure models"]})");
    OnboardingModel& m = f.make();
    m.reloadHarnesses();
    // Waits for the keys as well as the agents, because the expectations below read the results of
    // both. The key listing is still sent when the CLI is outdated.
    ASSERT_TRUE(f.drive([&] { return m.agents().harnessesLoaded() && !m.keys().loading(); }));
    EXPECT_TRUE(m.cliUpdate().outdated());
    EXPECT_TRUE(m.agents().harnesses().empty());
    EXPECT_FALSE(m.agents().harnessesError());
    EXPECT_TRUE(OnboardingFixture::commands().contains("keys list --limit 100"));

    // The update replaces the CLI and lists the agents again.
    f.services.installerCommand = [] {
        // Deleting the scenario file plays the part of the update: the next run of the CLI no
        // longer lacks a command.
        return "rm -f '" + OnboardingFixture::standInFolder() + "/scenario.json'";
    };
    OnboardingModel& updated = f.make();
    updated.reloadHarnesses();
    ASSERT_TRUE(f.drive([&] { return updated.cliUpdate().outdated(); }));
    updated.updateCLI();
    updated.updateCLI(); // once at a time
    EXPECT_TRUE(updated.cliUpdate().working());
    ASSERT_TRUE(f.drive(
        [&] { return !updated.cliUpdate().outdated() && updated.agents().harnessesLoaded(); }));
    EXPECT_FALSE(updated.agents().harnesses().empty());
    EXPECT_TRUE(updated.cliUpdate().state().is(OnboardingCLIUpdate::Case::idle));
    const auto installs = f.named("cli_install");
    // One event for two calls shows that the second updateCLI() was ignored and did not wait its
    // turn.
    ASSERT_EQ(installs.size(), 1u);
    EXPECT_EQ(installs[0].text("requested"), "true");
}

TEST(OnboardingAgents, AFailedUpdateSaysWhyAndLeavesTheWayOnOpen) {
    struct Row {
        const char* name;
        std::optional<QString> command; // none: the installer this build ships
        bool managedProfilePending;
        QString message;
    };
    // Each row fails at another point: the command's exit status, no runnable command, the time
    // limit and the policy. In the first, the message is what the command wrote to standard error
    // without its "Error: " prefix.
    const Row rows[] = {
        {"exits 1", "echo 'Error: disk full' >&2; exit 1", false, "disk full"},
        {"no pinned digest", std::nullopt, false,
         "this build has no pinned SHA-256 for the CLI installer, so it cannot run it."},
        {"never ends", "sleep 600", false,
         "The installer took too long. Check your connection and retry."},
        {"refused", "true", true,
         "Your organization's Corvane policy is unavailable or does not allow this action. "
         "Contact IT."},
    };
    for (const Row& row : rows) {
        OnboardingFixture f;
        OnboardingFixture::scenario(R"({"missing_commands": ["configure models"]})");
        f.services.installerCommand = [&] {
            return row.command.value_or(CLIInstaller::command());
        };
        // Short enough to end "sleep 600" quickly; the limit is the same for the other rows.
        f.services.installerTimeout = 1s;
        OnboardingModel& m = f.make();
        m.reloadHarnesses();
        ASSERT_TRUE(f.drive([&] { return m.cliUpdate().outdated(); })) << row.name;
        // Written only after the outdated CLI has been found, so the policy stops the update and
        // not the listing before it.
        if (row.managedProfilePending)
            f.policy.writeValidMarker();
        m.updateCLI();
        ASSERT_TRUE(f.drive([&] { return !m.cliUpdate().working(); })) << row.name;
        EXPECT_TRUE(m.cliUpdate().state().is(OnboardingCLIUpdate::Case::failed)) << row.name;
        EXPECT_EQ(m.cliUpdate().state().message, row.message) << row.name;
        EXPECT_TRUE(m.cliUpdate().outdated()) << row.name;
        const UpdateCLIPageModel::Content page =
            UpdateCLIPageModel::make({.update = m.cliUpdate().state()});
        EXPECT_EQ(page.primaryTitle, "Update CLI") << row.name;
        EXPECT_EQ(page.failure, row.message) << row.name;
        EXPECT_TRUE(page.skipEnabled) << row.name;
        const auto installs = f.named("cli_install");
        ASSERT_EQ(installs.size(), 1u) << row.name;
        // Each attempt is recorded once with its failure, even the refused one.
        EXPECT_TRUE(installs[0].failure) << row.name;
        // "Update CLI" again starts another run.
        m.updateCLI();
        EXPECT_TRUE(m.cliUpdate().working()) << row.name;
        // The second run has to end before the marker is removed and the fixture goes away.
        ASSERT_TRUE(f.drive([&] { return !m.cliUpdate().working(); })) << row.name;
        QFile::remove(f.policy.markerPath());
    }
}

// A build that cannot install runs no installer: "Check again" looks at the CLI again, shows it
// is at work, says how to update while the CLI still lacks a command, and lists the agents once
// the user has updated it.
TEST(OnboardingAgents, WithoutAnInstallerTheUpdatePageSaysHowAndLooksAgain) {
    OnboardingFixture f;
    OnboardingFixture::scenario(R"({"missing_commands": ["configure models"]})");
    // No value means that this build has no installer at all, which changes the page's title,
    // failure and help.
    f.services.installerCommand = []() -> std::optional<QString> {
        return std::nullopt;
    };
    OnboardingModel& m = f.make();
    m.reloadHarnesses();
    ASSERT_TRUE(f.drive([&] { return m.cliUpdate().outdated(); }));
    UpdateCLIPageModel::Content page = UpdateCLIPageModel::make(UpdateCLIPageModel::state(m));
    EXPECT_EQ(page.primaryTitle, "Check again");
    // U+2060 is a word joiner, which forbids a line break at that spot. The page puts one after
    // each slash of the path, so the expected text needs them too.
    EXPECT_EQ(page.failure, "The Pelm CLI at " +
                                QString(TestEnvironment::pelm()).replace("/", "/\u2060") +
                                " is too old for Corvane, and this build can't update it.");
    EXPECT_EQ(page.help, "Update it from pelm.ai, or run `pelm update` in a terminal, then press "
                         "Check again.");
    EXPECT_FALSE(page.terminal);
    m.updateCLI();
    // The content is a snapshot, so it is made again after the call. It is read before the events
    // are driven, while the check is still under way.
    page = UpdateCLIPageModel::make(UpdateCLIPageModel::state(m));
    EXPECT_TRUE(page.busy);
    EXPECT_EQ(page.primaryTitle, "Checking\u2026");
    ASSERT_TRUE(f.drive([&] { return !m.cliUpdate().working(); }));
    // The check found the same missing command, so it counts as a failed update and is recorded as
    // one cli_install event, though no installer ran.
    EXPECT_TRUE(m.cliUpdate().state().is(OnboardingCLIUpdate::Case::failed));
    EXPECT_TRUE(m.cliUpdate().outdated());
    EXPECT_EQ(f.named("cli_install").size(), 1u);
    // The user updated it in a terminal of their own.
    OnboardingFixture::scenario("{}");
    // The empty scenario lacks no command, so the same call now succeeds: it clears the failure
    // and lists the agents.
    m.updateCLI();
    ASSERT_TRUE(f.drive([&] { return !m.cliUpdate().outdated() && m.agents().harnessesLoaded(); }));
    EXPECT_FALSE(m.agents().harnesses().empty());
    EXPECT_TRUE(m.cliUpdate().state().is(OnboardingCLIUpdate::Case::idle));
}

TEST(OnboardingAgents, ChangingTheSelectionAfterAFailedSetupStartsOver) {
    OnboardingFixture f;
    OnboardingModel& m = f.make();
    Access::setHarnesses(m, {agent("a", false), agent("b", false)});
    Access::setSelected(m, {"a", "b"});
    Access::setSetup(m, {OnboardingSetup::Case::running, {}});
    m.toggle("a");
    EXPECT_EQ(m.agents().selected().size(), 2u); // not while it runs
    Access::setSetup(m, {OnboardingSetup::Case::failed, "No."});
    // After a failure the toggle is accepted again. It also discards the failed setup and its
    // results, which belonged to the old selection.
    m.toggle("a");
    EXPECT_EQ(m.agents().selected(), std::set<QString>{"b"});
    EXPECT_TRUE(m.setup().state().is(OnboardingSetup::Case::idle));
    EXPECT_TRUE(m.setup().results().empty());
}

// The agent page, the progress feed and the canvas read the agents and the setup through the
// flow; each change of those models must reach the views that show it.
TEST(OnboardingAgents, TheAgentPageTheProgressFeedAndTheCanvasFollowTheAgentsAndTheSetup) {
    OnboardingFixture f;
    OnboardingModel& m = f.make();
    OnboardingCanvasModel canvas{m, false, {}};
    HarnessStepModel page;
    page.setCanvas(&canvas);
    int pageChanges = 0, feedChanges = 0, canvasChanges = 0;
    QObject::connect(&page, &HarnessStepModel::changed, [&] { ++pageChanges; });
    QObject::connect(page.progressFlow(), &ProgressFlow::changed, [&] { ++feedChanges; });
    QObject::connect(&canvas, &OnboardingCanvasModel::changed, [&] { ++canvasChanges; });
    EXPECT_EQ(page.rows(), HarnessStepModel::Rows::Waiting);

    // `shown` reads the new value from the views, while `feed` and `canvas` say whether their
    // signals must fire. The page has no flag, since it must signal in every case.
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<bool()> shown;
        bool feed, canvas;
    };
    // The cases share one model that is not reset, so each runs on top of what the earlier ones
    // left and their order matters.
    const std::vector<Case> cases{
        {"agents listed",
         [&] {
             m.agents().show({agent("a", false), agent("b", false)});
         },
         [&] {
             return page.rows() == HarnessStepModel::Rows::Grid &&
                    page.progressFlow()->harnesses() == m.agents().harnesses();
         },
         true, false},
        {"key question", [&] { m.agents().setAskingKey(true); },
         [&] { return page.page() == HarnessStepModel::Page::Key; }, false, false},
        {"setup running",
         [&] {
             Access::setSetup(m, {OnboardingSetup::Case::running, {}});
         },
         [&] {
             return page.primaryBusy() &&
                    page.progressFlow()->setup() == ProgressFlow::Setup::running;
         },
         true, false},
        {"progress shown", [&] { Access::setShowProgress(m, true); },
         [&] { return page.page() == HarnessStepModel::Page::Progress && canvas.showProgress(); },
         false, true},
        {"agents finished", [&] { Access::setFinished(m, {"a"}); },
         [&] { return page.progressFlow()->finished() == std::set<QString>{"a"}; }, true, false},
    };
    for (const Case& c : cases) {
        // Reset before the change, so the counts belong to this case alone.
        pageChanges = feedChanges = canvasChanges = 0;
        c.change();
        EXPECT_TRUE(c.shown()) << c.name;
        EXPECT_GT(pageChanges, 0) << c.name;
        // The comparison works both ways: a signal where the table says false fails the test just
        // like a missing one.
        EXPECT_EQ(feedChanges > 0, c.feed) << c.name;
        EXPECT_EQ(canvasChanges > 0, c.canvas) << c.name;
    }
}

} // namespace
