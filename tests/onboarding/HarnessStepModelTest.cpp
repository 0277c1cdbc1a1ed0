/*
 * Checks how the agent step turns its State into the sub-page, buttons, texts and connector
 * controls on screen. The tests fill a State by hand, pass it to HarnessStepModel::make and
 * compare the Content that comes back, so no setup, sign-in or update is run. Several tests change
 * one State step by step, which means fields set earlier still count in later checks and the order
 * of those steps matters. The last test does the same for the page that asks for a newer CLI,
 * whose wording depends on whether this build can install one.
 */
#include "onboarding/agents/HarnessStepModel.h"

#include "onboarding/agents/UpdateCLIPageModel.h"
#include "support/QtPrinters.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

using State = HarnessStepModel::State;
using Page = HarnessStepModel::Page;
using Action = HarnessStepModel::Action;
using Button = HarnessStepModel::Button;
using SetupCase = OnboardingSetup::Case;
using UpdateCase = OnboardingCLIUpdate::Case;

// A finished lookup that found all listed agents. Tests for a lookup under way start from a plain
// State instead, and those for nothing found lower detectedCount afterwards.
State loaded(int agents = 3) {
    State s;
    s.harnessesLoaded = true;
    s.harnessCount = agents;
    s.detectedCount = agents;
    s.setupTitle = QStringLiteral("Connect 2 agents");
    return s;
}

TEST(HarnessStepModel, TheFlagsPickTheSubPageInTheirOrder) {
    struct Case {
        bool progress, outdated, key, restarts;
        Page page;
    };
    // Each row clears one more flag from the front, so the first flag still set must win:
    // progress, then the outdated CLI, the key, the restarts. With none set the list of agents
    // shows.
    const Case cases[] = {
        {true, true, true, true, Page::Progress},   {false, true, true, true, Page::Update},
        {false, false, true, true, Page::Key},      {false, false, false, true, Page::Restarts},
        {false, false, false, false, Page::Agents},
    };
    for (const Case& c : cases) {
        State s = loaded();
        s.showProgress = c.progress;
        s.cliOutdated = c.outdated;
        s.askingKey = c.key;
        s.showingRestarts = c.restarts;
        EXPECT_EQ(HarnessStepModel::make(s).page, c.page) << int(c.page);
    }
}

TEST(HarnessStepModel, TheActionsFollowTheSetupAndTheLookup) {
    const Button skip{"Skip for now", false, true, Action::leaveAgents};
    struct Case {
        const char* name;
        State state;
        Button primary;
        std::optional<Button> secondary;
    };
    // Nothing has been loaded yet. The title is used as given, but the button has to stay disabled
    // until there are agents to set up.
    State lookingUp;
    lookingUp.setupTitle = QStringLiteral("Continue");
    State failedLookup = loaded(0);
    failedLookup.harnessesError = QStringLiteral("Couldn't look for coding agents.");
    State none = loaded(1);
    // One agent is listed but none is on this computer. The main button itself then leaves the
    // step, so no second button is offered.
    none.detectedCount = 0;
    State authorize = loaded();
    authorize.connectorAuthorizationNeeded = true;
    // Copied from the state before it, as are the stalled and forcing ones below, so each adds
    // only what the next stage changes.
    State authorizing = authorize;
    authorizing.signingIn = true;
    State done = loaded();
    done.setup = {SetupCase::done, {}};
    State running = loaded();
    running.setup = {SetupCase::running, {}};
    State stalled = running;
    stalled.quittingApps = {QStringLiteral("Claude")};
    // The second button appears with the stall: a setup that is merely running offers none. Once
    // the force quit has begun, "Cancel" stays in place but is disabled.
    stalled.quitStalled = true;
    State forcing = stalled;
    forcing.forcingQuit = true;
    State failed = loaded();
    failed.setup = {SetupCase::failed, QStringLiteral("Codex didn't change.")};
    // The setup has failed while a CLI update is still working, so "Try again" is shown but cannot
    // be pressed yet.
    failed.cliUpdate = {UpdateCase::working, {}};
    State checking = loaded();
    // Waiting for the connector check keeps the setup title and only marks the button busy.
    checking.waitingForConnectorCheck = true;
    const Case cases[] = {
        {"looking up", lookingUp, {"Continue", false, false, Action::setUp}, skip},
        {"lookup failed", failedLookup, {"Try again", false, true, Action::reloadHarnesses}, skip},
        {"none found", none, {"Set up later", false, true, Action::leaveAgents}, std::nullopt},
        {"authorize", authorize, {"Continue in browser", false, true, Action::signIn}, skip},
        {"authorizing",
         authorizing,
         {"Waiting for your browser\u2026", true, false, Action::signIn},
         Button{"Skip for now", false, false, Action::leaveAgents}},
        {"done", done, {"Continue", false, true, Action::leaveAgents}, std::nullopt},
        {"running", running, {"Setting up\u2026", true, true, Action::none}, std::nullopt},
        {"stalled",
         stalled,
         {"Force Quit Claude", false, true, Action::forceQuitApps},
         Button{"Cancel", false, true, Action::cancelQuit}},
        {"forcing",
         forcing,
         {"Force quitting Claude\u2026", true, true, Action::forceQuitApps},
         Button{"Cancel", false, false, Action::cancelQuit}},
        {"failed while updating", failed, {"Try again", false, false, Action::setUp}, skip},
        {"connector check", checking, {"Connect 2 agents", true, true, Action::setUp}, skip},
    };
    for (const Case& c : cases) {
        const HarnessStepModel::Content content = HarnessStepModel::make(c.state);
        EXPECT_EQ(content.primary, c.primary) << c.name;
        EXPECT_EQ(content.secondary, c.secondary) << c.name;
    }
    // Wider while fewer than four agents are listed.
    EXPECT_EQ(HarnessStepModel::make(loaded(3)).primaryWidth, 448);
    // Four agents are the first count to get the narrower button. The two states below get it as
    // well: having no agents because the lookup is unfinished or failed does not count as a short
    // list.
    EXPECT_EQ(HarnessStepModel::make(loaded(4)).primaryWidth, 352);
    EXPECT_EQ(HarnessStepModel::make(lookingUp).primaryWidth, 352);
    EXPECT_EQ(HarnessStepModel::make(failedLookup).primaryWidth, 352);
}

TEST(HarnessStepModel, SubtitleAndNoteTellTheLookupAndTheSetup) {
    State s;
    EXPECT_EQ(HarnessStepModel::make(s).subtitle, "Looking for coding agents on this computer.");
    EXPECT_EQ(HarnessStepModel::make(s).rows, HarnessStepModel::Rows::Waiting);
    s = loaded(2);
    // Listed and detected are counted apart: with two listed and none detected the subtitle says
    // so, while the grid still shows.
    s.detectedCount = 0;
    EXPECT_EQ(HarnessStepModel::make(s).subtitle,
              "None found on this computer. Add them later from the status bar.");
    EXPECT_EQ(HarnessStepModel::make(s).rows, HarnessStepModel::Rows::Grid);

    // The apps are listed the way the user's language lists them.
    const QLocale before;
    // The default locale belongs to the whole process and decides how names are joined, here with
    // "and". It is put back below so that later tests are not affected; the checks in between are
    // EXPECTs, which do not leave the test early.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    s = loaded();
    s.setup = {SetupCase::running, {}};
    // A running setup has nothing to tell until it is waiting for apps to quit.
    EXPECT_EQ(HarnessStepModel::make(s).note, std::nullopt);
    s.quittingApps = {QStringLiteral("Claude"), QStringLiteral("Conductor")};
    EXPECT_EQ(HarnessStepModel::make(s).note,
              "Quitting Claude and Conductor. It reopens after setup.");
    s.quitStalled = true;
    EXPECT_EQ(HarnessStepModel::make(s).note,
              "Claude and Conductor is still open. Answer its dialog, or force quit.");
    QLocale::setDefault(before);
    // The quitting apps and the stall are still set here, so this also shows that their note
    // belongs to a running setup only. After a failure the error text takes its place and is
    // marked as a problem.
    s.setup = {SetupCase::failed, QStringLiteral("Codex didn't change.")};
    EXPECT_EQ(HarnessStepModel::make(s).note, "Codex didn't change.");
    EXPECT_TRUE(HarnessStepModel::make(s).noteIsProblem);
    s.setup = {SetupCase::done, {}};
    // A finished setup is silent unless doneNote gives it something to say, and that note is no
    // problem.
    EXPECT_EQ(HarnessStepModel::make(s).note, std::nullopt);
    s.doneNote = QStringLiteral("Restart Claude to finish.");
    EXPECT_EQ(HarnessStepModel::make(s).note, s.doneNote);
    EXPECT_FALSE(HarnessStepModel::make(s).noteIsProblem);
}

TEST(HarnessStepModel, ConnectorControlsShowWhatTheConnectorsNeed) {
    State s = loaded();
    // With nothing needed for the connectors, the whole block stays away.
    EXPECT_FALSE(HarnessStepModel::make(s).connectorBlock);

    // Signing in alone: only "Cancel authorization".
    s.signingIn = true;
    HarnessStepModel::Content c = HarnessStepModel::make(s);
    EXPECT_TRUE(c.connectorBlock);
    EXPECT_EQ(c.connectorStatus, std::nullopt);
    EXPECT_EQ(c.firstSlot, std::nullopt);
    EXPECT_EQ(c.secondSlot,
              (Button{"Cancel authorization", false, true, Action::cancelAuthorization}));

    s = loaded();
    // The connectors need a newer CLI, but the setup itself does not, which is why this shows as a
    // block on the page and not as the separate update page that cliOutdated picks.
    s.connectorState = ConnectorState::cliRequired;
    s.cliUpdate = {UpdateCase::working, {}};
    c = HarnessStepModel::make(s);
    EXPECT_TRUE(c.connectorBlock);
    EXPECT_EQ(c.connectorStatus,
              "Your current CLI still works for Corvane. Update it to add connectors.");
    EXPECT_EQ(c.firstSlot, (Button{"Updating CLI\u2026", false, false, Action::updateCLI}));
    // After a failure the button can be pressed again and the reason appears in its own field,
    // leaving the status text free for the advice.
    s.cliUpdate = {UpdateCase::failed, QStringLiteral("The download failed.")};
    c = HarnessStepModel::make(s);
    EXPECT_EQ(c.firstSlot, (Button{"Update CLI for connectors", false, true, Action::updateCLI}));
    EXPECT_EQ(c.updateFailure, "The download failed.");
    // A build that cannot install says how to update the CLI, and its button looks again.
    s.canInstall = false;
    s.website = "pelm.ai";
    // Clears the failure left from the step above, so that only canInstall and the website shape
    // the next texts.
    s.cliUpdate = {};
    c = HarnessStepModel::make(s);
    EXPECT_EQ(c.connectorStatus,
              "Your current CLI still works for Corvane, but it can't add connectors. Update it "
              "from pelm.ai, or run `pelm update` in a terminal, then press Check again.");
    // The action is still updateCLI; only the title tells that it looks again instead of
    // installing.
    EXPECT_EQ(c.firstSlot, (Button{"Check again", false, true, Action::updateCLI}));
    s.cliUpdate = {UpdateCase::working, {}};
    EXPECT_EQ(HarnessStepModel::make(s).firstSlot,
              (Button{"Checking\u2026", false, false, Action::updateCLI}));

    s = loaded();
    s.connectorState = ConnectorState::failed;
    // The title stays the same while the check runs and the button is disabled, so a second check
    // cannot be started from it.
    s.checkingConnectors = true;
    EXPECT_EQ(HarnessStepModel::make(s).firstSlot,
              (Button{"Retry connector status", false, false, Action::refreshConnectors}));

    // Two failed approvals offer to go on without connectors, unless they were skipped.
    s = loaded();
    s.signInError = QStringLiteral("Connectors still weren't approved.");
    s.connectorApprovalFailures = 2;
    EXPECT_EQ(HarnessStepModel::make(s).secondSlot,
              (Button{"Continue without connectors", false, true, Action::setUpWithoutConnectors}));
    // Both failures are still recorded, so skipping the connectors has to take precedence over
    // them.
    s.connectorsSkipped = true;
    EXPECT_EQ(HarnessStepModel::make(s).secondSlot, std::nullopt);
}

TEST(UpdateCLIPageModel, EachUpdateStateShowsItsTexts) {
    using C = UpdateCLIPageModel::Content;
    const QString needs = "Corvane needs a newer one to set up your coding agents.";
    // The path is passed in plain as "/opt/pelm", but the text holds a word joiner, U+2060, after
    // each slash, which keeps a line from breaking there. It is invisible, so a failed comparison
    // can look like two equal strings.
    const QString old = "The Pelm CLI at /\u2060opt/\u2060pelm is too old for Corvane, and this "
                        "build can't update it.";
    const QString how =
        "Update it from pelm.ai, or run `pelm update` in a terminal, then press Check again.";
    // The expected Content holds the text, the button's title, whether it is busy, the problem,
    // the advice, whether the terminal is offered, and whether the button is enabled. Without an
    // installer, a failed update gives the same Content as an idle one: its message "still" is
    // dropped in favour of the standing advice.
    const struct {
        OnboardingCLIUpdate::State update;
        bool canInstall;
        C content;
    } cases[] = {
        {{UpdateCase::idle, {}}, true, {needs, "Update CLI", false, std::nullopt, {}, false, true}},
        {{UpdateCase::working, {}},
         true,
         {"This takes about a minute.", "Updating\u2026", true, std::nullopt, {}, false, false}},
        // A failed update offers the terminal.
        {{UpdateCase::failed, "The installer failed."},
         true,
         {needs, "Update CLI", false, "The installer failed.", {}, true, true}},
        // Without an installer: what to do, and a button that looks again, busy while it looks.
        {{UpdateCase::idle, {}}, false, {needs, "Check again", false, old, how, false, true}},
        {{UpdateCase::working, {}},
         false,
         {"Looking for a newer Pelm CLI\u2026", "Checking\u2026", true, old, how, false, false}},
        {{UpdateCase::failed, "still"},
         false,
         {needs, "Check again", false, old, how, false, true}},
    };
    // Besides the update state, the model takes the CLI's path and the website, which are the same
    // for all rows and show up only in the texts for a build without an installer.
    for (const auto& c : cases)
        EXPECT_EQ(UpdateCLIPageModel::make({c.update, c.canInstall, "/opt/pelm", "pelm.ai"}),
                  c.content)
            << int(c.update.which) << c.canInstall;
}

} // namespace
