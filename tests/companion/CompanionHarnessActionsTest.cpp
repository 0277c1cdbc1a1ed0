#include "CompanionFixture.h"
#include "cli/Harness.h"

namespace {

const Harness* rowOf(const Companion& model, const QString& id) {
    for (const Harness& row : model.harnesses())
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
    const int before = model.revision();

    model.toggleHarness("pi");
    EXPECT_EQ(model.pendingHarnessChanges(), (std::map<QString, bool>{{"pi", true}}));
    EXPECT_EQ(model.revision(), before + 1);
    ASSERT_TRUE(waitUntil([&] { return model.pendingHarnessChanges().empty() && !model.busy(); },
                          std::chrono::seconds(20)));
    EXPECT_EQ(model.notice(), "Saved. Start a new harness session to use this change.");
    ASSERT_TRUE(rowOf(model, "pi"));
    EXPECT_TRUE(rowOf(model, "pi")->connected);
    EXPECT_EQ(runsOf("configure", "connect"), 1);
}

TEST_F(CompanionHarnessActions, TheMenuSignInIsPublishedOnTheModel) {
    Companion& model = start();
    ASSERT_TRUE(settle());
    // Signed in already: nothing starts.
    model.signIn();
    EXPECT_FALSE(model.signingIn());
    EXPECT_EQ(runsOf("login", "--connectors"), 0);
}
