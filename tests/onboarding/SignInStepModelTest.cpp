/*
 * Checks how the sign-in step turns its state into content: the provider button, the rows under
 * it, the message, and the failure page for a CLI that is missing or could not be installed.
 * ready() and signedIn() give base states, which the tests copy and change by a field or two
 * before passing them to SignInStepModel::make. Because make works from the state alone, no
 * browser, CLI or window is involved. The last tests cover two helpers, the timing of the
 * setting-up dots and the building of website links.
 */
#include "onboarding/signin/SignInStepModel.h"

#include "cli/CLIError.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using Install = OnboardingInstall::State;
using State = SignInStepModel::State;
using Action = SignInStepModel::Action;

// The signed-out base state: the CLI is there and the account has been read, so the button can
// start a sign-in.
State ready() {
    State s;
    s.install = Install::ready();
    s.accountKnown = true;
    return s;
}

// Pass std::nullopt for an account without a known address; the button then says "your account".
State signedIn(std::optional<QString> email = QStringLiteral("ada@example.com")) {
    State s = ready();
    s.signedIn = true;
    s.email = std::move(email);
    return s;
}

TEST(SignInStepModel, ProviderButtonFollowsTheFlowThroughEachState) {
    struct Case {
        const char* name;
        State state;
        QString title;
        bool enabled, busy, done, settingUp;
        Action action;
    };
    // A default State has neither a finished install check nor a known account, which is why it
    // reads as checking.
    State checking;
    State installing;
    installing.install = Install::installing(false);
    State lookingUp = ready();
    // Same flag as in rechecking below, but here the account is not known yet, so the button must
    // wait for the read.
    lookingUp.accountKnown = false;
    lookingUp.checkingAccount = true;
    // A read again of an account already known leaves the button as it was.
    State rechecking = ready();
    rechecking.checkingAccount = true;
    State waiting = ready();
    waiting.signingIn = true;
    State managed = waiting;
    // Only the wording changes: the managed title and reopen row do not mention the browser.
    managed.managed = true;
    State confirming = waiting;
    confirming.progress = SignInProgress::Confirming;
    State out = signedIn();
    out.signingOut = true;
    State done = signedIn();
    done.signInDone = true;
    State checkingConnectors = signedIn();
    // The one case here that is busy and enabled together, so busy must not be taken to mean
    // disabled.
    checkingConnectors.waitingForConnectorCheck = true;
    // Installing while a sign-in runs keeps the sign-in's title.
    State both = waiting;
    both.install = Install::installing(true);
    // The action follows the account, not the button's state: signedIn() states keep
    // continueAsAccount even while the button is disabled, the others keep signIn. settingUp is
    // true only for an install with no sign-in running.
    const Case cases[] = {
        // A check that runs long says so, with a spinner, until it ends.
        {"checking", checking, "Checking sign-in\u2026", false, true, false, false, Action::signIn},
        {"installing", installing, "Sign in with Pelm", false, true, false, true, Action::signIn},
        {"looking up", lookingUp, "Checking sign-in\u2026", false, true, false, false,
         Action::signIn},
        {"signed out", ready(), "Sign in with Pelm", true, false, false, false, Action::signIn},
        {"rechecking", rechecking, "Sign in with Pelm", true, false, false, false, Action::signIn},
        {"resumable", signedIn(), "Continue as ada@example.com", true, false, false, false,
         Action::continueAsAccount},
        {"no e-mail", signedIn(std::nullopt), "Continue as your account", true, false, false, false,
         Action::continueAsAccount},
        {"waiting", waiting, "Waiting for your browser\u2026", false, true, false, false,
         Action::signIn},
        {"managed", managed, "Waiting for you to sign in\u2026", false, true, false, false,
         Action::signIn},
        {"confirming", confirming, "Confirming it's you\u2026", false, true, false, false,
         Action::signIn},
        {"signing out", out, "Signing out\u2026", false, true, false, false,
         Action::continueAsAccount},
        {"done", done, "Signed in", false, false, true, false, Action::continueAsAccount},
        // A spinner, and still pressable.
        {"connector check", checkingConnectors, "Continue as ada@example.com", true, true, false,
         false, Action::continueAsAccount},
        {"installing while signing in", both, "Waiting for your browser\u2026", false, true, false,
         false, Action::signIn},
    };
    for (const Case& c : cases) {
        const SignInStepModel::Content content = SignInStepModel::make(c.state);
        EXPECT_FALSE(content.failed) << c.name;
        EXPECT_EQ(content.title, c.title) << c.name;
        EXPECT_EQ(content.enabled, c.enabled) << c.name;
        EXPECT_EQ(content.busy, c.busy) << c.name;
        EXPECT_EQ(content.done, c.done) << c.name;
        EXPECT_EQ(content.settingUp, c.settingUp) << c.name;
        EXPECT_EQ(content.action, c.action) << c.name;
        // Cancelling is offered exactly while a sign-in runs, so the expected value comes from the
        // state and needs no column in the table.
        EXPECT_EQ(content.cancellable, c.state.signingIn) << c.name;
    }
}

TEST(SignInStepModel, RowsUnderTheButtonShowOnlyWhenTheyApply) {
    State waiting = ready();
    waiting.signingIn = true;
    EXPECT_EQ(SignInStepModel::make(waiting).reopen,
              "Browser didn't ask for access? Open it again");
    waiting.managed = true;
    EXPECT_EQ(SignInStepModel::make(waiting).reopen,
              "Sign-in page didn't ask for access? Open it again");
    // While the sign-in is only starting there is no page to open again, so the row goes away.
    waiting.progress = SignInProgress::Starting;
    EXPECT_EQ(SignInStepModel::make(waiting).reopen, std::nullopt);

    // "Continue without connectors" from the second failed approval, while resumable only.
    State resumable = signedIn();
    for (const auto& [failures, shown] : {std::pair{1, false}, std::pair{2, true}}) {
        resumable.connectorApprovalFailures = failures;
        EXPECT_EQ(SignInStepModel::make(resumable).continueWithout, shown) << failures;
        EXPECT_TRUE(SignInStepModel::make(resumable).notYou);
    }
    // Copied after the loop, so it still has two failures. Only signingOut can therefore be what
    // hides "Continue without connectors" here.
    State leaving = resumable;
    leaving.signingOut = true;
    EXPECT_FALSE(SignInStepModel::make(leaving).continueWithout);
    EXPECT_FALSE(SignInStepModel::make(leaving).notYou);
    State finished = resumable;
    finished.signInDone = true;
    EXPECT_FALSE(SignInStepModel::make(finished).notYou);

    State old = ready();
    old.connectorState = ConnectorState::cliRequired;
    EXPECT_TRUE(SignInStepModel::make(old).connectorNote);
    // The note needs both the cliRequired state and connectors being unavailable; making them
    // available is enough to remove it.
    old.connectorsAvailable = true;
    EXPECT_FALSE(SignInStepModel::make(old).connectorNote);

    // The sign-in's own error wins over the notice.
    State both = ready();
    both.notice = QStringLiteral("Use the policy-checked in-app installer, or contact IT.");
    EXPECT_EQ(SignInStepModel::make(both).message, both.notice);
    both.signInError = QStringLiteral("Sign-in was cancelled.");
    EXPECT_EQ(SignInStepModel::make(both).message, both.signInError);
}

// An account that could not be read leaves the page with a sentence and the step its button
// offers: "Checking again…" while the read is tried again, then the sign-in.
TEST(SignInStepModel, AnUnreadAccountSaysWhatHappenedAndWhatTheButtonDoes) {
    // Taken from CLIError itself, so the table below also pins the wording of the timeout as the
    // page shows it.
    const QString slow = CLIError::describe(std::make_exception_ptr(CLIError::timedOut()));
    struct Case {
        QString why;
        bool checking;
        QString shown;
    };
    // The reason becomes a sentence of its own with exactly one full stop: "Gateway is down" and
    // "Gateway is down." give the same message. The last sentence depends on whether a new read is
    // running.
    const Case cases[] = {
        {slow, false,
         "Couldn't check your sign-in. The CLI took too long to answer. Sign in with Pelm to try "
         "again."},
        {slow, true,
         "Couldn't check your sign-in. The CLI took too long to answer. Checking "
         "again\u2026"},
        {"Gateway is down", false,
         "Couldn't check your sign-in. Gateway is down. Sign in with Pelm to try again."},
        {"Gateway is down.", false,
         "Couldn't check your sign-in. Gateway is down. Sign in with Pelm to try again."},
    };
    for (const Case& c : cases) {
        State s = ready();
        s.accountKnown = false;
        s.accountError = c.why;
        s.checkingAccount = c.checking;
        const auto content = SignInStepModel::make(s);
        EXPECT_EQ(content.message, c.shown) << c.why.toStdString();
        // The button is pressable although the account is unknown, because signing in is the way
        // out; only a running read disables it.
        EXPECT_EQ(content.enabled, !c.checking) << c.why.toStdString();
    }
    // A sign-in under way or its own error says more than the old read.
    State s = ready();
    s.accountKnown = false;
    s.accountError = slow;
    s.signingIn = true;
    // accountError is still set here, so the empty message shows that a running sign-in suppresses
    // it.
    EXPECT_EQ(SignInStepModel::make(s).message, std::nullopt);
    s.signingIn = false;
    s.signInError = QStringLiteral("Sign-in was denied in the browser.");
    EXPECT_EQ(SignInStepModel::make(s).message, s.signInError);
}

// A failed install replaces the sign-in button by Retry, without the provider's mark, and its
// action prepares the CLI again instead of signing in. The failure text passes through unchanged,
// while a notice appears separately as the message and goes away when it is reset.
TEST(SignInStepModel, AFailedInstallOffersRetryAndTheTerminalAndShowsWhatTheTerminalAnswered) {
    State s;
    s.canInstall = true;
    s.install = Install::failed(QStringLiteral("pelm isn't in ~/.local/bin."));
    s.notice = QStringLiteral("Use the policy-checked in-app installer, or contact IT.");
    const SignInStepModel::Content c = SignInStepModel::make(s);
    EXPECT_TRUE(c.failed);
    EXPECT_EQ(c.failure, "pelm isn't in ~/.local/bin.");
    EXPECT_EQ(c.help, "");
    EXPECT_TRUE(c.terminal);
    EXPECT_EQ(c.title, "Retry");
    EXPECT_FALSE(c.mark);
    EXPECT_TRUE(c.enabled);
    EXPECT_FALSE(c.busy);
    EXPECT_EQ(c.action, Action::prepareCLI);
    EXPECT_EQ(c.message, s.notice);
    s.notice.reset();
    EXPECT_EQ(SignInStepModel::make(s).message, std::nullopt);
}

// Without a CLI, in a build that cannot install one, the page says what Corvane needs, where to
// get it and how to point Corvane at one; it offers only Retry, which stays busy while it runs.
TEST(SignInStepModel, AMissingCLISaysHowToGetItAndRetryShowsItIsAtWork) {
    // No canInstall here, unlike the failed install above, so the terminal is not offered. The
    // folders and the website are data that the help text is built from.
    State missing;
    missing.install = Install::missingCLI();
    missing.cliFolders = {"~/.local/bin", "/usr/local/bin"};
    missing.website = "pelm.ai";
    State named = missing;
    named.cliOverride = "/opt/tools/pelm";
    State retrying = missing;
    // retry() carries the earlier failure into the new state, so the explanation stays on the page
    // while Retry is busy instead of giving way to the plain button.
    retrying.install = Install::checking().retry(missing.install);
    State installingAgain = missing;
    // With canInstall set the terminal is offered too, although the failure and help texts stay
    // the same.
    installingAgain.canInstall = true;
    installingAgain.install = Install::installing(false).retry(missing.install);
    struct Row {
        const char* name;
        State state;
        QString failure, help;
        bool enabled, busy, terminal;
    };
    const QString needs = "Corvane needs the Pelm CLI, and it isn't installed.";
    const QString get = "Install it from pelm.ai, then press Retry. Corvane looks for pelm on your "
                        "PATH, in ~/.local/bin and in /usr/local/bin. To use one elsewhere, start "
                        "Corvane with:";
    // The first and third rows differ only in enabled and busy. A path named at launch changes
    // both texts, since the fault then lies with that path and not with a missing install.
    const Row rows[] = {
        {"missing", missing, needs, get, true, false, false},
        {"named at launch", named, "Corvane can't run the Pelm CLI at /opt/tools/pelm.",
         "Check the path given with --cli, then press Retry. Without --cli, Corvane looks for "
         "pelm on your PATH, in ~/.local/bin and in /usr/local/bin.",
         true, false, false},
        {"retrying", retrying, needs, get, false, true, false},
        {"installing again", installingAgain, needs, get, false, true, true},
    };
    // Paths are kept whole on their lines by word joiners after their slashes.
    const auto read = [](QString text) {
        // The parameter is a copy because remove() edits the string in place. Without stripping
        // U+2060 the texts would look equal in a failure message and still not match.
        return text.remove(QChar(0x2060));
    };
    for (const Row& row : rows) {
        const SignInStepModel::Content c = SignInStepModel::make(row.state);
        EXPECT_TRUE(c.failed) << row.name;
        EXPECT_EQ(read(c.failure), row.failure) << row.name;
        EXPECT_EQ(read(c.help), row.help) << row.name;
        // The sample command explains --cli, so it is left out when the app was already started
        // with an override.
        EXPECT_EQ(c.command, row.state.cliOverride ? "" : "corvane --cli /path/to/pelm")
            << row.name;
        EXPECT_EQ(c.title, "Retry") << row.name;
        EXPECT_EQ(c.enabled, row.enabled) << row.name;
        EXPECT_EQ(c.busy, row.busy) << row.name;
        EXPECT_EQ(c.terminal, row.terminal) << row.name;
        EXPECT_EQ(c.action, Action::prepareCLI) << row.name;
    }
    // A first check, with no failure before it, is the plain page.
    State first;
    // retry() alone does not make a failure: it must be given one to carry on.
    first.install = Install::checking().retry(Install::checking());
    EXPECT_FALSE(SignInStepModel::make(first).failed);
}

TEST(SignInStepModel, SettingUpDotsStepEveryFourTenthsOfASecond) {
    const std::pair<double, int> cases[] = {{0, 0},   {0.399, 0}, {0.4, 1},        {0.8, 2},
                                            {1.2, 3}, {1.6, 0},   {800000000.4, 1}};
    for (const auto& [seconds, dots] : cases)
        EXPECT_EQ(SignInStepModel::settingUpDots(seconds), dots) << seconds;
}

TEST(SignInStepModel, LinksAreTheWebsitesHttpsPagesOnly) {
    // A slash at the end of the origin must not double the one that starts the path.
    EXPECT_EQ(SignInStepModel::linkURL("https://pelm.ai/", "/security"),
              QUrl("https://pelm.ai/security"));
    EXPECT_EQ(SignInStepModel::linkURL("https://pelm.ai",
                                       "/legal/privacy-terms/privacy-terms/privacy-policy"),
              QUrl("https://pelm.ai/legal/privacy-terms/privacy-terms/privacy-policy"));
    // Refused in turn: plain http, another scheme, https without a host, text that is no URL, and
    // an origin that already has a path and a query. The result is empty, so no link is built from
    // them.
    for (const char* origin :
         {"http://pelm.ai", "javascript:alert(1)", "https://", "not a url", "https://pelm.ai/x?"})
        EXPECT_EQ(SignInStepModel::linkURL(origin, "/security"), std::nullopt) << origin;
    // The size is asserted first because the next line indexes the table, which would be undefined
    // on an empty one.
    ASSERT_EQ(SignInStepModel::linkTable().size(), 3u);
    EXPECT_EQ(SignInStepModel::linkTable()[0].title, "Terms of Service");
}

} // namespace
