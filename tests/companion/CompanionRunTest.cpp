#include "CompanionFixture.h"
#include "cli/CLIError.h"
#include "cli/CLIGate.h"
#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "companion/CLIGateway.h"
#include "companion/CompanionCommands.h"
#include "companion/ModelCatalogs.h"
#include "companion/PanelState.h"
#include "companion/RefreshLoop.h"
#include "companion/UsageReads.h"
#include "policy/PolicyDenied.h"
#include "policy/PolicyTestRoot.h"

#include <QFileInfo>

namespace {

// Runs one command to its end in the background, keeping what came of it.
struct Outcome {
    bool done = false;
    QByteArray output;
    std::exception_ptr error;
};

QCoro::Task<void> runInto(Companion* model, QStringList command, bool background,
                          std::shared_ptr<Outcome> outcome) {
    try {
        auto run = model->gateway().run(command, std::make_shared<CLIWorker>(),
                                        {.timeout = 30, .background = background});
        outcome->output = co_await run;
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

std::shared_ptr<Outcome> launch(Companion& model, QStringList command, bool background = false) {
    auto outcome = std::make_shared<Outcome>();
    runInto(&model, std::move(command), background, outcome);
    return outcome;
}

} // namespace

class CompanionRunTest : public CompanionFixture {
protected:
    // A model whose own first refresh, scan and catalog prefetch are over.
    Companion& idle() {
        Companion& model = start();
        EXPECT_TRUE(settle());
        EXPECT_TRUE(waitUntil([&] { return *scans >= 1; }));
        EXPECT_TRUE(waitUntil(
            [&] {
                return model.modelCatalogs().loadingModels().empty() &&
                       CLIGate::shared().inUse() == 0;
            },
            std::chrono::seconds(20)));
        return model;
    }
    // The same over a CLI without `configure models`, which the catalogs' prefetch met.
    Companion& idleOnAnOldCLI() {
        scenario(R"({"old_cli": true})");
        Companion& model = idle();
        EXPECT_TRUE(waitUntil([&] {
            return !model.modelCatalogs().prefetching() &&
                   model.modelCatalogs().loadingModels().empty();
        }));
        EXPECT_EQ(model.gateway().cliProblem(), CLIProblem::outdated);
        return model;
    }
};

TEST_F(CompanionRunTest, TwentyForegroundRunsAtOnceAllFinish) {
    Companion& model = idle();
    scenario(R"({"delay_seconds": 0.3})");
    std::vector<std::shared_ptr<Outcome>> runs;
    for (int i = 0; i < 20; ++i)
        runs.push_back(launch(model, Command::accountStatus));
    ASSERT_TRUE(waitUntil(
        [&] { return std::all_of(runs.begin(), runs.end(), [](auto& r) { return r->done; }); },
        std::chrono::seconds(60)));
    for (auto& r : runs)
        EXPECT_FALSE(r->error);
}

TEST_F(CompanionRunTest, AFourthBackgroundRunWaitsWhileAForegroundRunDoesNot) {
    Companion& model = idle();
    scenario(R"({"delay_seconds": 1})");
    std::vector<std::shared_ptr<Outcome>> background;
    for (int i = 0; i < 4; ++i)
        background.push_back(launch(model, Command::accountStatus, true));
    ASSERT_TRUE(waitUntil([] { return CLIGate::shared().waiting() == 1; }));
    EXPECT_EQ(CLIGate::shared().inUse(), 3);
    auto foreground = launch(model, Command::accountStatus);
    ASSERT_TRUE(waitUntil([&] { return foreground->done; }, std::chrono::seconds(30)));
    EXPECT_FALSE(foreground->error);
    EXPECT_FALSE(background[3]->done);
    ASSERT_TRUE(waitUntil([&] { return background[3]->done; }, std::chrono::seconds(30)));
    EXPECT_FALSE(background[3]->error);
    EXPECT_TRUE(waitUntil([] { return CLIGate::shared().inUse() == 0; }));
}

// The model may go while its runs are out: a running one still ends with its output, one waiting
// for a slot ends cancelled, and neither touches the gone model nor keeps a slot.
TEST_F(CompanionRunTest, RunsOutlivingTheirModelEndWithoutIt) {
    Companion& model = idle();
    scenario(R"({"delay_seconds": 0.5})");
    std::vector<std::shared_ptr<Outcome>> background;
    for (int i = 0; i < 4; ++i)
        background.push_back(launch(model, Command::accountStatus, true));
    auto foreground = launch(model, Command::accountStatus);
    ASSERT_TRUE(waitUntil([] { return CLIGate::shared().waiting() == 1; }));
    companion.reset();

    auto ended = [](const auto& runs) {
        return std::all_of(runs.begin(), runs.end(), [](auto& r) { return r->done; });
    };
    ASSERT_TRUE(
        waitUntil([&] { return ended(background) && foreground->done; }, std::chrono::seconds(30)));
    EXPECT_FALSE(foreground->error);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(background[i]->error) << i;
    ASSERT_TRUE(background[3]->error);
    EXPECT_TRUE(CLIGateway::wasCancelled(background[3]->error));
    EXPECT_TRUE(waitUntil([] { return CLIGate::shared().inUse() == 0; }));
}

TEST_F(CompanionRunTest, APolicyThatChangesWhileTheCLIIsLocatedStartsNoProcess) {
    PolicyTestRoot root;
    duringLocate = [&root] {
        root.writeValidMarker();
    };
    cliPath = TestEnvironment::pelm();
    Companion& model = start();
    ASSERT_TRUE(settle());
    // The first refresh was refused at the second gate.
    EXPECT_EQ(model.panel().messageText(), PolicyDenied::description());
    EXPECT_FALSE(model.gateway().cliProblem().has_value());
    EXPECT_TRUE(invocations().empty());
}

TEST_F(CompanionRunTest, CallersWhileTheCLIIsLocatedShareOneSearch) {
    Companion& model = start(); // its refresh and scan started together
    ASSERT_TRUE(settle());
    EXPECT_EQ(*locates, 1);
    ASSERT_TRUE(model.gateway().resolved().has_value());
    EXPECT_EQ(model.gateway().resolved()->path, TestEnvironment::pelm());
}

// A login shell that never answered says nothing of whether the CLI is there: the callers that
// shared the search hear so, the panel says it in place of the missing CLI's card, and the next
// run looks again.
TEST_F(CompanionRunTest, ASearchTheShellNeverAnsweredIsNotAMissingCLI) {
    duringLocate = [] {
        throw CLIError::unchecked();
    };
    Companion& model = start(); // its refresh and scan started together
    ASSERT_TRUE(settle());
    EXPECT_EQ(*locates, 1);
    EXPECT_EQ(model.panel().messageText(),
              "Your login shell took too long to start, so Corvane couldn't look for the Pelm CLI "
              "on its PATH. Try again.");
    EXPECT_FALSE(model.gateway().cliProblem().has_value());
    EXPECT_EQ(telemetry.countOf("event", "cli_problem"), 0);
    auto again = launch(model, Command::accountStatus);
    ASSERT_TRUE(waitUntil([&] { return again->done; }, std::chrono::seconds(30)));
    ASSERT_TRUE(again->error);
    EXPECT_EQ(*locates, 2);
}

TEST_F(CompanionRunTest, NoteGivesTheTextAndRecordsAMissingOrOutdatedCLI) {
    Companion& model = idle();
    struct Case {
        std::exception_ptr error;
        QString text;
        std::optional<CLIProblem> problem;
    };
    const std::vector<Case> cases{
        {std::make_exception_ptr(CLIError::timedOut()),
         "The CLI took too long to answer. Try Refresh.", std::nullopt},
        {std::make_exception_ptr(CLIError::outdated()), "This Pelm CLI is too old for the app.",
         CLIProblem::outdated},
        {std::make_exception_ptr(CLIError::cancelled()), "Pelm Corvane app stopped.",
         CLIProblem::outdated},
        {std::make_exception_ptr(CLIError::failed(1, "Quota exceeded.")), "Quota exceeded.",
         CLIProblem::outdated},
        {std::make_exception_ptr(PolicyDenied()), PolicyDenied::description(),
         CLIProblem::outdated},
        {std::make_exception_ptr(CLIError::missing()), "Pelm CLI isn't installed.",
         CLIProblem::missing},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(model.gateway().note(c.error), c.text);
        EXPECT_EQ(model.gateway().cliProblem(), c.problem) << c.text.toStdString();
    }
    EXPECT_FALSE(model.gateway().resolved().has_value()); // the next run searches again
    EXPECT_EQ(telemetry.countOf("event", "cli_problem"), 2);

    // A successful run clears the problem; reporting a kind again sends nothing more.
    auto ok = launch(model, Command::accountStatus);
    ASSERT_TRUE(waitUntil([&] { return ok->done; }, std::chrono::seconds(30)));
    EXPECT_FALSE(ok->error);
    EXPECT_FALSE(model.gateway().cliProblem().has_value());
    model.gateway().note(std::make_exception_ptr(CLIError::missing()));
    EXPECT_EQ(telemetry.countOf("event", "cli_problem"), 2);
}

TEST_F(CompanionRunTest, TheCLIFileGoneMeansMissingOnTheNextRun) {
    const QString copy = TestEnvironment::home() + "/pelm-copy";
    ASSERT_TRUE(QFile::copy(TestEnvironment::pelm(), copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
    cliPath = copy;
    Companion& model = idle();
    ASSERT_TRUE(model.gateway().resolved().has_value());
    ASSERT_TRUE(QFile::remove(copy));
    cliPath.reset();
    auto run = launch(model, Command::accountStatus);
    ASSERT_TRUE(waitUntil([&] { return run->done; }, std::chrono::seconds(30)));
    ASSERT_TRUE(run->error);
    EXPECT_EQ(model.gateway().note(run->error), "Pelm CLI isn't installed.");
    EXPECT_EQ(model.gateway().cliProblem(), CLIProblem::missing);
}

// An old CLI stays outdated while the commands it does know go on working, over whole refreshes:
// only a later run of a command it was found too old for shows it is new enough.
TEST_F(CompanionRunTest, AnOutdatedCLIStaysUntilTheCommandItLackedRuns) {
    Companion& model = idleOnAnOldCLI();
    const int lacked = runsOf("configure", "models");

    auto status = launch(model, Command::accountStatus);
    ASSERT_TRUE(waitUntil([&] { return status->done; }, std::chrono::seconds(30)));
    EXPECT_FALSE(status->error);
    EXPECT_EQ(model.gateway().cliProblem(), CLIProblem::outdated);
    for (int i = 0; i < 2; ++i) {
        model.refreshLoop().refresh();
        ASSERT_TRUE(settle());
        ASSERT_TRUE(model.usage().state().usage.has_value());
    }
    EXPECT_EQ(model.gateway().cliProblem(), CLIProblem::outdated);
    EXPECT_EQ(runsOf("configure", "models"), lacked); // nothing raised it again meanwhile

    // Updated outside the app: the command it lacked now runs, for another agent too.
    scenario("{}");
    auto models = launch(model, Command::models("codex"));
    ASSERT_TRUE(waitUntil([&] { return models->done; }, std::chrono::seconds(30)));
    EXPECT_FALSE(models->error);
    EXPECT_FALSE(model.gateway().cliProblem().has_value());
    EXPECT_EQ(telemetry.countOf("event", "cli_problem"), 1);
}

// "Check again" in a build that cannot install reads the CLI's help texts: the card stays
// through the refresh that follows while a command the app needs is missing, and goes once none
// is.
TEST_F(CompanionRunTest, CheckingAgainClearsAnOutdatedCLIOnlyOnceItsHelpListsEveryCommand) {
    Companion& model = idleOnAnOldCLI();
    struct Case {
        const char* scenario;
        std::optional<CLIProblem> after;
    };
    const Case cases[] = {
        {R"({"old_cli": true})", CLIProblem::outdated},
        {R"({"missing_commands": ["keys create"]})", CLIProblem::outdated},
        {"{}", std::nullopt},
    };
    for (const Case& c : cases) {
        scenario(c.scenario);
        const int helps = runsOf("configure", "--help");
        model.commands().updateCLI();
        ASSERT_EQ(model.gateway().cliInstall().which, CLIGateway::InstallState::Case::working);
        ASSERT_TRUE(waitUntil(
            [&] {
                return model.gateway().cliInstall().which == CLIGateway::InstallState::Case::idle;
            },
            std::chrono::seconds(30)))
            << c.scenario;
        ASSERT_TRUE(settle());
        EXPECT_EQ(runsOf("configure", "--help"), helps + 1) << c.scenario;
        EXPECT_EQ(model.gateway().cliProblem(), c.after) << c.scenario;
    }
}
