#include "companion/SignInWarning.h"
#include "menu/panel/CLIProblemCardModel.h"
#include "menu/panel/SigningInRowModel.h"

#include <gtest/gtest.h>

namespace {

using Case = CLIGateway::InstallState::Case;

TEST(CLIProblemCardModel, SaysWhatIsWrongAndFollowsTheInstaller) {
    const struct {
        CLIProblem problem;
        CLIGateway::InstallState install;
        const char* button;
        const char* symbol;
        const char* status;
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
        const CLIProblemCardModel::Content content =
            CLIProblemCardModel::content(c.problem, c.install);
        EXPECT_EQ(content.buttonText, c.button);
        EXPECT_EQ(content.buttonSymbol, c.symbol);
        EXPECT_EQ(content.status, c.status);
        EXPECT_EQ(content.working, c.working);
        EXPECT_EQ(content.failed, c.failed);
    }
    const auto missing = CLIProblemCardModel::content(CLIProblem::missing, {});
    EXPECT_EQ(missing.title, "Pelm CLI isn't installed");
    EXPECT_EQ(missing.explanation,
              "This app reads your Corvane usage and harnesses through the Pelm CLI.");
    const auto outdated = CLIProblemCardModel::content(CLIProblem::outdated, {});
    EXPECT_EQ(outdated.title, "Pelm CLI needs an update");
    EXPECT_EQ(outdated.explanation, "This version of the CLI is missing a command the app needs.");
}

TEST(SigningInRowModel, FollowsThePhaseOfTheSignIn) {
    const struct {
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

TEST(SignInWarning, ShowsOnlyOnceTheAccountIsKnownToBeSignedOutOrLapsed) {
    EXPECT_FALSE(SignInWarning::shown(std::nullopt, true)) << "no status read yet";
    EXPECT_FALSE(SignInWarning::shown(std::nullopt, false));
    EXPECT_FALSE(SignInWarning::shown(true, false));
    EXPECT_TRUE(SignInWarning::shown(true, true));
    EXPECT_TRUE(SignInWarning::shown(false, false));
    EXPECT_TRUE(SignInWarning::shown(false, true));
}

} // namespace
