#include "companion/ModelCatalogs.h"

#include "HarnessStandIn.h"
#include "cli/CLIGate.h"
#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "cli/Wire.h"
#include "support/FakeClock.h"
#include "support/Wait.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace HarnessStandIn;

// The agents are listed while the members are initialised, so a scenario or connection that should
// show in the rows has to be set before a Rig is made. The clock and gate are declared before
// catalogs and outlive it, as it holds pointers to both.
struct Rig {
    FakeClock clock;
    CLIGate gate{3};
    std::vector<Harness> rows = listed();
    std::optional<QString> account = QStringLiteral("user_1");
    std::unique_ptr<ModelCatalogs> catalogs;

    Rig() {
        ModelCatalogs::Services s;
        s.locate = CLIRun::located(HarnessStandIn::cli());
        s.account = [this] {
            return account;
        };
        s.signedIn = [] {
            return true;
        };
        s.slowData = [] {
            return 300.0;
        };
        s.clock = &clock;
        s.gate = &gate;
        catalogs = std::make_unique<ModelCatalogs>(std::move(s));
        catalogs->setHarnesses(rows);
    }
    // Both conditions are needed: a prefetch can still be under way at a moment when no single
    // load is.
    bool idle() {
        return waitUntil(
            [&] { return catalogs->loadingModels().empty() && !catalogs->prefetching(); });
    }
    // Matches the whole command line, so a command with further words would not be counted.
    int loads(const QString& harness) { return commands().count("configure models " + harness); }
};

class ModelCatalogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (TestEnvironment::pelm().isEmpty())
            GTEST_SKIP() << "no stand-in CLI in this build";
    }
};

} // namespace

TEST_F(ModelCatalogsTest, LoadsOnceAndAgainOnlyWhenStaleOrForced) {
    Rig rig;
    rig.catalogs->loadModels("codex");
    rig.catalogs->loadModels("codex"); // already loading
    rig.catalogs->loadModels("pi");    // installed, not connected
    ASSERT_TRUE(rig.idle());
    EXPECT_EQ(rig.loads("codex"), 1);
    EXPECT_EQ(rig.loads("pi"), 0);
    ASSERT_TRUE(rig.catalogs->modelChoices().count("codex"));
    EXPECT_EQ(rig.catalogs->modelChoices().at("codex").front().id, "gpt-5-codex");

    // At exactly 300 seconds, the slowData value, the catalog still counts as fresh. One second
    // later, at 301, it is stale and the count goes from 1 to 2. The forced load then runs
    // although no time has passed.
    rig.clock.advance(std::chrono::seconds(300));
    rig.catalogs->loadModels("codex");
    ASSERT_TRUE(rig.idle());
    EXPECT_EQ(rig.loads("codex"), 1);
    rig.clock.advance(std::chrono::seconds(1));
    rig.catalogs->loadModels("codex");
    ASSERT_TRUE(rig.idle());
    EXPECT_EQ(rig.loads("codex"), 2);
    rig.catalogs->loadModels("codex", true);
    ASSERT_TRUE(rig.idle());
    EXPECT_EQ(rig.loads("codex"), 3);
}

TEST_F(ModelCatalogsTest, KeepsWhatItHasWhenALoadFailsOrTheAccountChanged) {
    Rig rig;
    rig.catalogs->loadModels("codex");
    ASSERT_TRUE(rig.idle());
    // A copy, so later changes inside the catalogs cannot alter what is compared against.
    const auto before = rig.catalogs->modelChoices();

    scenario(R"({"rules": [{"command": "configure models", "status": 1, "message": "Down."}]})");
    // Awaited to its end, so the failure has been dealt with by the next line. This fetch fails
    // without a picker error, while the same failure through loadModels records "Down."; both
    // leave the old catalog in place.
    HarnessStandIn::run(rig.catalogs->fetchModels("codex", true, true));
    EXPECT_EQ(rig.catalogs->modelChoices(), before);
    EXPECT_TRUE(rig.catalogs->pickerErrors().empty());
    rig.catalogs->loadModels("codex", true);
    ASSERT_TRUE(rig.idle());
    EXPECT_EQ(rig.catalogs->pickerErrors().at("codex"), "Down.");
    EXPECT_EQ(rig.catalogs->modelChoices(), before);

    // A reply for somebody who is no longer signed in is dropped without a word.
    scenario(R"({"delay_seconds": 0.3})");
    rig.catalogs->loadModels("claude-code");
    // The load must have started for user_1 before the account changes. The command in the log
    // shows that it has, and the delay keeps its reply pending.
    ASSERT_TRUE(waitUntil([&] {
        return !logBytes().isEmpty() && commands().contains("configure models claude-code");
    }));
    rig.account = "user_2";
    ASSERT_TRUE(rig.idle());
    EXPECT_FALSE(rig.catalogs->modelChoices().count("claude-code"));
    EXPECT_FALSE(rig.catalogs->pickerErrors().count("claude-code"));
}

TEST_F(ModelCatalogsTest, BackgroundLoadsNeverHoldMoreThanThreeSlots) {
    {
        CLIWorker worker;
        // Connects pi before the Rig lists the agents, so that four of them can load and one has
        // to wait for the gate's three slots.
        worker.run(HarnessStandIn::cli(), Command::connect(QStringList{"pi"}, true));
        ownLastRun();
    }
    scenario(R"({"delay_seconds": 0.3})");
    Rig rig;
    // The returned tasks are not awaited: a QCoro task begins running when it is called, so all
    // four loads are requested in a row and idle() waits for them.
    for (const char* id : {"claude-code", "codex", "opencode", "pi"})
        rig.catalogs->fetchModels(id, false, true);
    ASSERT_TRUE(rig.idle());
    std::vector<Invocation> loads;
    for (const Invocation& run : invocations())
        if (run.command() == "configure models")
            loads.push_back(run);
    ASSERT_EQ(loads.size(), 4u);
    // Exactly 3 shows both that the limit holds and that the slots are used side by side. The
    // fourth load runs once a slot is free, so all four catalogs are there in the end.
    EXPECT_EQ(mostOverlapping(loads), 3);
    EXPECT_EQ(rig.catalogs->modelChoices().size(), 4u);
}

TEST_F(ModelCatalogsTest, PrefetchesOnlyMissingCatalogsOfChoosableModelsOneAtATime) {
    // Set before the Rig is made, so the listing already says that opencode's models are managed
    // by the app.
    scenario(R"({"model_managed_by_app": ["opencode"]})");
    Rig rig;
    rig.catalogs->loadModels("codex");
    ASSERT_TRUE(rig.idle());
    rig.catalogs->prefetchModelCatalogs();
    ASSERT_TRUE(rig.idle());
    // Only claude-code is fetched by the prefetch: codex has its catalog already, opencode's model
    // is not to be chosen here, and pi is not connected.
    EXPECT_EQ(commands(), QStringList({"configure models codex", "configure models claude-code"}));
    // Nothing missing any more: a second prefetch runs nothing.
    rig.catalogs->prefetchModelCatalogs();
    ASSERT_TRUE(rig.idle());
    EXPECT_EQ(commands().size(), 2);
}
