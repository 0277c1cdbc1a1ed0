/*
 * Pins the exact words, symbols and flags that plain rule functions return for the CLI problem
 * card, the sign-in row and the sign-in warning. Each test passes in values and compares what
 * comes back, with no fixture, window or event loop set up here. The tests share no state, so
 * their order doesn't matter. Expected texts are mostly written out in full, so rewording one in a
 * model means changing it here too.
 */
#include "companion/SignInWarning.h"
#include "menu/panel/CLIProblemCardModel.h"
#include "menu/panel/SigningInRowModel.h"

#include <gtest/gtest.h>

namespace {

using Case = CLIGateway::InstallState::Case;

// Crosses both problems with an idle, a working and a failed install. For example, an outdated CLI
// with a failed install keeps "Update Pelm CLI" and its symbol, while the status becomes the
// installer's own message.
TEST(CLIProblemCardModel, SaysWhatIsWrongAndFollowsTheInstaller) {
    const struct {
        CLIProblem problem;
        CLIGateway::InstallState install;
        const char* button;
        const char* symbol;
        const char* status;
        // No row sets both: a failed install counts as finished, so working is false again.
        bool working, failed;
    } cases[] = {
        {CLIProblem::missing,
         {},
         "Install Pelm CLI",
         "arrow.down.circle",
         "Installs in the background.",
         false,
         false},
        {CLIProblem::outdated,
         {},
         "Update Pelm CLI",
         "arrow.triangle.2.circlepath",
         "Installs in the background.",
         false,
         false},
        // While installing both problems read alike and the button does nothing.
        {CLIProblem::missing,
         {Case::working, {}},
         "Installing…",
         "",
         "This takes a minute. The app checks again when it finishes.",
         true,
         false},
        {CLIProblem::outdated,
         {Case::working, {}},
         "Installing…",
         "",
         "This takes a minute. The app checks again when it finishes.",
         true,
         false},
        // After a failure the failure is the status, and the button may be tried again.
        {CLIProblem::missing,
         {Case::failed, "The download failed."},
         "Install Pelm CLI",
         "arrow.down.circle",
         "The download failed.",
         false,
         true},
        {CLIProblem::outdated,
         {Case::failed, "The download failed."},
         "Update Pelm CLI",
         "arrow.triangle.2.circlepath",
         "The download failed.",
         false,
         true},
    };
    for (const auto& c : cases) {
        // Called without advice words, which gives the texts that offer an install.
        const CLIProblemCardModel::Content content =
            CLIProblemCardModel::content(c.problem, c.install);
        EXPECT_EQ(content.buttonText, c.button);
        EXPECT_EQ(content.buttonSymbol, c.symbol);
        EXPECT_EQ(content.status, c.status);
        EXPECT_EQ(content.working, c.working);
        EXPECT_EQ(content.failed, c.failed);
    }
    // Titles and explanations depend on the problem here and are checked for an idle install only.
    const auto missing = CLIProblemCardModel::content(CLIProblem::missing, {});
    EXPECT_EQ(missing.title, "Pelm CLI isn't installed");
    EXPECT_EQ(missing.explanation,
              "This app reads your Corvane usage and harnesses through the Pelm CLI.");
    const auto outdated = CLIProblemCardModel::content(CLIProblem::outdated, {});
    EXPECT_EQ(outdated.title, "Pelm CLI needs an update");
    EXPECT_EQ(outdated.explanation, "This version of the CLI is missing a command the app needs.");
}

// Where this build cannot install, the card says what to do and its button looks again.
TEST(CLIProblemCardModel, WithoutAnInstallerSaysWhatToDoAndLooksAgain) {
    // The label passed here comes back twice: as the button's text and in the closing words of the
    // status.
    const CLIAdvice::Words outdated = CLIAdvice::outdated("/opt/pelm", "", "Check again");
    CLIProblemCardModel::Content c =
        CLIProblemCardModel::content(CLIProblem::outdated, {}, outdated);
    EXPECT_EQ(c.title, "Pelm CLI needs an update");
    EXPECT_EQ(c.buttonText, "Check again");
    EXPECT_EQ(c.buttonSymbol, "arrow.clockwise");
    // U+2060 is an invisible word joiner that forbids a line break at its place. It follows each
    // slash of the path, and leaving it out of the expected text would fail the comparison though
    // both look the same.
    EXPECT_EQ(c.status, "The Pelm CLI at /\u2060opt/\u2060pelm is too old for Corvane, and this "
                        "build can't update it. Update it from the Pelm website, or run `pelm "
                        "update` in a terminal, then press Check again.");
    // Advice in the status is not a failure: the install state is still idle.
    EXPECT_FALSE(c.failed);
    const CLIAdvice::Words missing = CLIAdvice::missing({{}, {"~/.local/bin"}, ""}, "Check again");
    c = CLIProblemCardModel::content(CLIProblem::missing, {}, missing);
    // The help is taken from the advice itself, so this pins only that the command follows it on a
    // line of its own.
    EXPECT_EQ(c.status, missing.help + "\n" + "corvane --cli /path/to/pelm");
    CLIGateway::InstallState checking{Case::working, {}};
    // The case is working, as during an install, but with this set and advice given the button
    // reads "Checking…" instead of "Installing…".
    checking.checking = true;
    c = CLIProblemCardModel::content(CLIProblem::missing, checking, missing);
    EXPECT_TRUE(c.working);
    EXPECT_EQ(c.buttonText, "Checking…");
    EXPECT_EQ(c.buttonSymbol, "");
}

TEST(SigningInRowModel, FollowsThePhaseOfTheSignIn) {
    const struct {
        // Empty while no phase is reported; that is the one row whose hint asks the user to act.
        std::optional<SignInProgress> progress;
        const char* status;
        const char* hint;
    } cases[] = {
        {std::nullopt, "Waiting for your browser…", "Approve the sign-in there."},
        {SignInProgress::Starting, "Signing you in…", "This only takes a moment."},
        {SignInProgress::Confirming, "Confirming it's you…", "This only takes a moment."},
        {SignInProgress::Finishing, "Almost done…", "This only takes a moment."},
    };
    for (const auto& c : cases) {
        const SigningInRowModel::Texts texts = SigningInRowModel::texts(c.progress);
        EXPECT_EQ(texts.status, c.status);
        EXPECT_EQ(texts.hint, c.hint);
    }
}

// The six calls cover every combination of the two arguments. An unknown first argument hides the
// warning and false shows it, whatever the second says; only with true does the second decide.
TEST(SignInWarning, ShowsOnlyOnceTheAccountIsKnownToBeSignedOutOrLapsed) {
    // Unknown must stay distinct from false, or the warning would show before the first status
    // arrives.
    EXPECT_FALSE(SignInWarning::shown(std::nullopt, true)) << "no status read yet";
    EXPECT_FALSE(SignInWarning::shown(std::nullopt, false));
    EXPECT_FALSE(SignInWarning::shown(true, false));
    EXPECT_TRUE(SignInWarning::shown(true, true));
    EXPECT_TRUE(SignInWarning::shown(false, false));
    EXPECT_TRUE(SignInWarning::shown(false, true));
}

} // namespace
