/*
 * Checks when a harness's workload list is read, kept or dropped, and where a failed read leaves
 * its text. Each test starts from a settled model, so that the runs it counts come from its own
 * calls, then loads through the test access and waits until loadingStrategies() is empty. List
 * errors and picker errors sit in two different sub-models and are cleared separately.
 */
#include "CompanionFixture.h"
#include "CompanionTestAccess.h"

// The workload list of one harness: drops, error texts and one read at a time.

using Access = CompanionTestAccess;

class CompanionWorkloadsTest : public CompanionFixture {
protected:
    // Uses EXPECT because the ASSERT macros need a function that returns void. A model that does
    // not settle fails the test but is still returned.
    Companion& started() {
        Companion& model = start();
        EXPECT_TRUE(settle());
        EXPECT_TRUE(waitUntil([&] { return model.workloads().loadingStrategies().empty(); },
                              std::chrono::seconds(20)));
        return model;
    }
    int listRuns() { return runsOf("keys", "workloads"); }
};

TEST_F(CompanionWorkloadsTest, OnlyWorkloadHarnessesAreReadAndOneReadRunsAtATime) {
    Companion& model = started();
    const int before = listRuns();
    Access::loadStrategies(model, "desktop", false);
    // Can be checked without a wait: a harness that has no workloads never enters the loading set.
    EXPECT_TRUE(model.workloads().loadingStrategies().empty());
    Access::loadStrategies(model, "codex", false);
    Access::loadStrategies(model, "codex", false);
    ASSERT_TRUE(waitUntil([&] { return model.workloads().loadingStrategies().empty(); },
                          std::chrono::seconds(20)));
    EXPECT_EQ(listRuns(), before + 1);
    EXPECT_TRUE(model.workloads().strategySets().count("codex"));
}

TEST_F(CompanionWorkloadsTest, AHarnessChangeQueuedMeanwhileDropsTheListWithoutAnError) {
    scenario(R"({"rules":[{"command":"keys workloads","delay_seconds":0.4}]})");
    Companion& model = started();
    const auto previous = model.workloads().strategySets();
    Access::loadStrategies(model, "codex", true);
    // Moves the revision while the read is held open for 0.4 seconds. The answer then belongs to
    // an older state, so the previous sets stay, and since nothing failed no error is filed.
    model.harnessActions().bumpRevision();
    ASSERT_TRUE(waitUntil([&] { return model.workloads().loadingStrategies().empty(); },
                          std::chrono::seconds(20)));
    EXPECT_EQ(model.workloads().strategySets(), previous);
    EXPECT_FALSE(model.workloads().workloadListErrors().count("codex"));
}

TEST_F(CompanionWorkloadsTest, AnOutdatedCLISetsTheListErrorAndThePickerErrorOnlyForThePicker) {
    Companion& model = started();
    scenario(R"({"missing_commands":["keys workloads"]})");
    const QString text = "Update the Pelm CLI to choose a coding workload here.";
    // With true the failure stays in the list errors; with false, further down, the picker's
    // errors get the same text.
    Access::loadStrategies(model, "codex", true);
    ASSERT_TRUE(waitUntil([&] { return model.workloads().loadingStrategies().empty(); },
                          std::chrono::seconds(20)));
    EXPECT_EQ(model.workloads().workloadListErrors().at("codex"), text);
    EXPECT_FALSE(model.modelCatalogs().pickerErrors().count("codex"));

    Access::loadStrategies(model, "codex", false);
    ASSERT_TRUE(waitUntil([&] { return model.workloads().loadingStrategies().empty(); },
                          std::chrono::seconds(20)));
    EXPECT_EQ(model.modelCatalogs().pickerErrors().at("codex"), text);

    // A good read clears the list error but not the picker's.
    scenario("{}");
    Access::loadStrategies(model, "codex", true);
    ASSERT_TRUE(waitUntil([&] { return model.workloads().loadingStrategies().empty(); },
                          std::chrono::seconds(20)));
    EXPECT_FALSE(model.workloads().workloadListErrors().count("codex"));
    EXPECT_EQ(model.modelCatalogs().pickerErrors().at("codex"), text);
}
