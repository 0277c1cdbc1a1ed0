#include "OnboardingFixture.h"
#include "cli/CLIAdvice.h"
#include "cli/CLIError.h"
#include "cli/CLIInstaller.h"
#include "onboarding/window/IntroTimeline.h"
#include "support/Wait.h"

#include <QFile>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using Step = Onboarding::Step;
using Case = OnboardingInstall::Case;
using namespace std::chrono_literals;

QDateTime after(const QDateTime& start, double seconds) {
    return start.addMSecs(std::llround(seconds * 1000));
}

// An installer that waits for the test's word, then puts the stand-in where the model looks.
QString installer(const QString& cli, const QString& extra = {}) {
    const QString go = TestEnvironment::home() + "/go";
    return QString("while [ ! -e '%1' ]; do sleep 0.02; done; %2 mkdir -p \"$(dirname '%3')\" && "
                   "cp '%4' '%3'")
        .arg(go, extra, cli, TestEnvironment::pelm());
}

// A model whose CLI is not installed yet, with the installer above.
OnboardingModel& withoutCLI(OnboardingFixture& f) {
    const QString cli = TestEnvironment::home() + "/.local/bin/pelm";
    f.services.installerCommand = [cli] {
        return installer(cli);
    };
    return f.make(cli);
}

void letInstallerFinish() {
    QFile go(TestEnvironment::home() + "/go");
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
}

TEST(OnboardingStartup, AReadyCLIReleasesTheIntroAtItsWipePoint) {
    OnboardingFixture f;
    OnboardingModel& m = f.make();
    std::vector<double> grows;
    QObject::connect(&m.intro(), &OnboardingIntro::growing,
                     [&grows](double seconds) { grows.push_back(seconds); });
    const QDateTime started = f.scheduler.clock().now();
    m.start(false);
    EXPECT_EQ(m.intro().status(), "Checking sign-in\u2026");
    ASSERT_TRUE(f.drive([&] { return m.step() == Step::signIn; }));

    EXPECT_EQ(m.install().state(), OnboardingInstall::State::ready());
    ASSERT_TRUE(m.signIn().account() && m.signIn().account()->authenticated);
    EXPECT_FALSE(m.intro().startingUpSince()); // nothing to wait for: no starting-up bar
    ASSERT_TRUE(m.intro().released());
    EXPECT_EQ(started.msecsTo(*m.intro().released()), 1650);
    EXPECT_EQ(grows, std::vector<double>{0.6});
    EXPECT_DOUBLE_EQ(m.intro().time(after(started, 1.0)), 1.0);
    EXPECT_DOUBLE_EQ(m.intro().time(after(started, 1.95)), 1.95);
    EXPECT_EQ(m.intro().startingUpProgress(after(started, 9)), 0);
    // The configure list of the probe found the agents.
    EXPECT_FALSE(m.agents().harnesses().empty());
    EXPECT_EQ(f.named("onboarding_step").back().text("step"), "signIn");
}

TEST(OnboardingStartup, AMissingCLIIsInstalledWhileTheIntroHolds) {
    OnboardingFixture f;
    OnboardingModel& m = withoutCLI(f);
    const QDateTime started = f.scheduler.clock().now();
    m.start(false);
    m.intro().firstFrameShown(); // the window drew at once
    ASSERT_TRUE(f.drive([&] { return m.install().state().which == Case::installing; }));
    EXPECT_FALSE(m.install().state().updating);
    EXPECT_EQ(m.intro().status(), "Installing CLI\u2026");

    // The bar starts at the wipe point and rises over 0.55 s; the timeline holds there.
    f.pass(3s);
    ASSERT_TRUE(m.intro().startingUpSince());
    EXPECT_EQ(started.msecsTo(*m.intro().startingUpSince()), 1650);
    EXPECT_NEAR(m.intro().startingUpProgress(after(started, 1.65 + 0.275)), 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(m.intro().time(after(started, 3)), IntroTimeline::wipeStart);
    EXPECT_EQ(m.step(), Step::intro);

    EXPECT_EQ(m.intro().startingUpProgress(f.scheduler.clock().now()), 1);

    letInstallerFinish();
    ASSERT_TRUE(f.drive([&] { return m.step() == Step::signIn; }));
    EXPECT_EQ(m.install().state(), OnboardingInstall::State::ready());
    // Released later than the wipe point, the timeline resumes from it; the bar stays full.
    const QDateTime released = *m.intro().released();
    EXPECT_NEAR(m.intro().time(after(released, 0.3)), IntroTimeline::wipeStart + 0.3, 1e-9);
    EXPECT_EQ(m.intro().startingUpProgress(after(released, 30)), 1);
    const auto installs = f.named("cli_install");
    ASSERT_EQ(installs.size(), 1u);
    EXPECT_FALSE(installs[0].failure);
    EXPECT_EQ(installs[0].text("updating"), "false");
}

TEST(OnboardingStartup, AnInstallThatNeverEndsReleasesTheIntroAfter150Seconds) {
    OnboardingFixture f;
    OnboardingModel& m = withoutCLI(f);
    const QDateTime started = f.scheduler.clock().now();
    m.start(true);
    ASSERT_TRUE(f.drive([&] { return m.step() == Step::signIn; }, 200s, 40ms));
    EXPECT_GE(started.msecsTo(*m.intro().released()), 150'000);
    EXPECT_LT(started.msecsTo(*m.intro().released()), 150'100);
    EXPECT_EQ(m.install().state().which, Case::installing);
    letInstallerFinish();
    ASSERT_TRUE(f.drive([&] { return m.install().state().which == Case::ready; }));
}

// A login shell that never answered says nothing of whether the CLI is there: the page says
// what happened and runs no installer; Retry looks again and goes on once the CLI is found.
TEST(OnboardingStartup, ASearchTheShellNeverAnsweredInstallsNothingAndRetryLooksAgain) {
    OnboardingFixture f;
    const QString cli = TestEnvironment::home() + "/.local/bin/pelm";
    f.services.installerCommand = [cli] {
        return installer(cli);
    };
    auto answers = std::make_shared<bool>(false);
    const auto found = f.services.locate;
    f.services.locate = [answers, found](const std::optional<QString>&) {
        if (!*answers)
            throw CLIError::unchecked();
        return found(TestEnvironment::pelm());
    };
    OnboardingModel& model = f.make(cli);
    model.start(false);
    ASSERT_TRUE(f.drive([&] { return model.install().state().which == Case::failed; }));
    EXPECT_EQ(model.install().state().message,
              "Your login shell took too long to start, so Corvane couldn't look for the Pelm CLI "
              "on its PATH. Try again.");
    EXPECT_FALSE(model.install().state().missing);
    EXPECT_TRUE(f.named("cli_install").empty());

    *answers = true;
    model.prepareCLI();
    ASSERT_TRUE(f.drive([&] { return model.install().state().which == Case::ready; }));
    EXPECT_TRUE(f.named("cli_install").empty());
}

TEST(OnboardingStartup, AFailedInstallShowsOnTheSignInStepAtOnceAndRetryStartsAgain) {
    struct Row {
        const char* name;
        std::optional<QString> command; // none: the installer this build ships
        bool withdrawPolicy;            // a managed profile arrives while it runs
        QString message;
    };
    const Row rows[] = {
        {"exits 1", "echo 'curl: (6) Could not resolve host' >&2; exit 1", false,
         "curl: (6) Could not resolve host"},
        // The page says how to get the CLI: the installer would only refuse.
        {"no pinned digest", std::nullopt, false, "Pelm CLI isn't installed."},
        {"never ends", "sleep 600", false,
         "The installer took too long. Check your connection and retry."},
        {"refused", "sleep 600", true,
         "Your organization's Corvane policy is unavailable or does not allow this action. "
         "Contact IT."},
    };
    for (const Row& row : rows) {
        OnboardingFixture f;
        const QString cli = TestEnvironment::home() + "/.local/bin/pelm";
        QFile::remove(cli);
        QFile::remove(TestEnvironment::home() + "/go");
        bool fixed = false;
        f.services.installerCommand = [&] {
            return fixed ? std::optional<QString>(installer(cli)) : row.command;
        };
        // The time-out runs on the real clock and also bounds the retry's working installer
        // below, so only the row that waits for it has a short one, and not so short that a
        // busy machine's shell misses it.
        f.services.installerTimeout = row.command == "sleep 600" && !row.withdrawPolicy ? 3s : 60s;
        OnboardingModel& m = f.make(cli);
        m.start(false);
        // An installer that fails at once may be over before the first look.
        ASSERT_TRUE(f.drive([&] {
            const Case which = m.install().state().which;
            return which == Case::installing || which == Case::failed;
        })) << row.name;
        if (row.withdrawPolicy)
            f.policy.writeValidMarker();
        // Well before the intro's 150 s cap.
        ASSERT_TRUE(f.drive([&] { return m.step() == Step::signIn; }, 30s)) << row.name;
        EXPECT_EQ(m.install().state().which, Case::failed) << row.name;
        EXPECT_EQ(m.install().state().message, row.message) << row.name;
        EXPECT_EQ(m.install().state().missing, !row.command) << row.name;
        const auto installs = f.named("cli_install");
        ASSERT_EQ(installs.size(), 1u) << row.name;
        EXPECT_TRUE(installs[0].failure) << row.name;

        // A retry that fails again shows for a moment that it is at work.
        if (!row.withdrawPolicy) {
            const QDateTime pressed = f.scheduler.clock().now();
            m.prepareCLI();
            EXPECT_TRUE(m.install().state().retrying) << row.name;
            ASSERT_TRUE(f.drive([&] { return m.install().state().which == Case::failed; }))
                << row.name;
            EXPECT_GE(pressed.msecsTo(f.scheduler.clock().now()), CLIAdvice::lookBusy.count())
                << row.name;
            EXPECT_EQ(m.install().state().message, row.message) << row.name;
        }

        // Retry, once the installer can work: the failure stays shown, busy, until it is over.
        QFile::remove(f.policy.markerPath());
        fixed = true;
        m.prepareCLI();
        EXPECT_TRUE(m.install().state().retrying) << row.name;
        EXPECT_EQ(m.install().state().message, row.message) << row.name;
        ASSERT_TRUE(f.drive([&] { return m.install().state().which == Case::installing; }))
            << row.name;
        EXPECT_TRUE(m.install().state().retrying) << row.name;
        letInstallerFinish();
        ASSERT_TRUE(f.drive([&] { return m.install().state().which == Case::ready; })) << row.name;
        EXPECT_FALSE(m.install().state().retrying) << row.name;
    }
}

TEST(OnboardingStartup, AnOutdatedCLIIsUpdatedOrExplained) {
    struct Row {
        const char* name;
        bool fixes; // the update brings the commands the app needs
        Case end;
    };
    for (const Row& row :
         {Row{"updated", true, Case::ready}, Row{"still old", false, Case::failed}}) {
        OnboardingFixture f;
        OnboardingFixture::scenario(R"({"missing_commands": ["configure list"]})");
        const QString scenario = OnboardingFixture::standInFolder() + "/scenario.json";
        f.services.installerCommand = [&] {
            return row.fixes ? QString("rm -f '%1'").arg(scenario) : QString("true");
        };
        OnboardingModel& m = f.make();
        m.start(false);
        ASSERT_TRUE(f.drive([&] { return m.install().state().which == row.end; })) << row.name;
        const auto installs = f.named("cli_install");
        ASSERT_EQ(installs.size(), 1u) << row.name;
        EXPECT_EQ(installs[0].text("updating"), "true") << row.name;
        if (!row.fixes) {
            EXPECT_EQ(m.install().state().message, "The Pelm CLI at " + TestEnvironment::pelm() +
                                                       " is still too old for this app. Run `pelm "
                                                       "update`, then retry.");
            EXPECT_EQ(installs[0].text("reason"), "still_outdated");
            ASSERT_TRUE(installs[0].failure);
            EXPECT_EQ(installs[0].failure->kind, TelemetryFailure::Kind::cliOutdated);
        }
    }
}

TEST(OnboardingStartup, FailuresOfTheCLIStepsAreShownOnTheSignInStep) {
    {
        // The installer ran but left nothing where the CLI is looked for.
        OnboardingFixture f;
        f.services.installerCommand = [] {
            return QString("true");
        };
        OnboardingModel& m = f.make(TestEnvironment::home() + "/.local/bin/pelm");
        m.start(false);
        ASSERT_TRUE(f.drive([&] { return m.step() == Step::signIn; }));
        EXPECT_EQ(m.install().state(),
                  OnboardingInstall::State::failed(
                      "The installer finished, but pelm isn't in ~/.local/bin. Retry, "
                      "or install it in Terminal."));
        EXPECT_EQ(f.named("cli_install").at(0).text("reason"), "not_found");
    }
    {
        // A managed profile that is not ready yet refuses before anything runs.
        OnboardingFixture f;
        f.policy.writeValidMarker();
        OnboardingModel& m = f.make();
        m.start(false);
        ASSERT_TRUE(f.drive([&] { return m.step() == Step::signIn; }));
        EXPECT_EQ(m.install().state(),
                  OnboardingInstall::State::failed(
                      "Your organization's Corvane policy is unavailable or does not "
                      "allow this action. Contact IT."));
        EXPECT_TRUE(OnboardingFixture::commands().isEmpty());
    }
}

TEST(OnboardingStartup, TheTerminalInstallIsOfferedOnlyOutsideAManagedPolicy) {
    OnboardingFixture f;
    f.services.installerCommand = [] {
        return QString("echo install");
    };
    OnboardingModel& m = f.make();
    m.installInTerminal();
    EXPECT_EQ(f.terminalCommands, QStringList{"echo install"});
    EXPECT_EQ(f.named("cli_install_in_terminal").size(), 1u);

    f.managed({});
    m.installInTerminal();
    EXPECT_EQ(m.notice(), "Use the policy-checked in-app installer, or contact IT.");
    EXPECT_EQ(f.terminalCommands.size(), 1);
}

} // namespace
