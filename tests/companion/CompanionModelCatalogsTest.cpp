/*
 * Follows one model through a catalog's life: prefetch, a reload that fails, one that works, and
 * sign-out. Each load is started and then awaited through loadingModels(), and the scenario is
 * changed only between loads, so that the outcome of each run is known.
 */
#include "CompanionFixture.h"
#include "cli/CLIGate.h"
#include "companion/CompanionCommands.h"
#include "companion/HarnessActions.h"
#include "companion/ModelCatalogs.h"

// The model's catalogs: prefetched after the first refresh, loaded for a picker, and the picker
// error shared with the workload actions.

class CompanionModelCatalogsTest : public CompanionFixture {};

TEST_F(CompanionModelCatalogsTest, PrefetchFillsTheCatalogsAndAPickerLoadOwnsItsError) {
    Companion& model = start();
    ASSERT_TRUE(settle());
    std::vector<QString> choosable;
    for (const Harness& h : model.harnessActions().harnesses())
        if (h.connected && h.supportsModel())
            choosable.push_back(h.harness);
    ASSERT_FALSE(choosable.empty());
    // Prefetch goes on after the refresh that settle() waited for, so it needs a wait of its own;
    // one catalog is due per connected harness that supports a model.
    ASSERT_TRUE(
        waitUntil([&] { return model.modelCatalogs().modelChoices().size() == choosable.size(); },
                  std::chrono::seconds(30)));
    ASSERT_TRUE(waitUntil([&] { return model.modelCatalogs().loadingModels().empty(); }));
    const QString harness = choosable.front();
    const auto catalog = model.modelCatalogs().modelChoices().at(harness);
    EXPECT_FALSE(catalog.empty());

    scenario(R"({"rules": [{"command": "configure models", "status": 1, "message": "Down."}]})");
    model.modelCatalogs().loadModels(harness, true);
    EXPECT_TRUE(model.modelCatalogs().loadingModels().count(harness));
    ASSERT_TRUE(waitUntil([&] { return model.modelCatalogs().loadingModels().empty(); }));
    ASSERT_TRUE(model.modelCatalogs().pickerErrors().count(harness));
    EXPECT_EQ(model.modelCatalogs().pickerErrors().at(harness), "Down.");
    // A failed reload sets the error but keeps the catalog already held.
    EXPECT_EQ(model.modelCatalogs().modelChoices().at(harness), catalog);

    // Without the rule the next load succeeds, which removes the error.
    scenario("{}");
    model.modelCatalogs().loadModels(harness, true);
    ASSERT_TRUE(waitUntil([&] { return model.modelCatalogs().loadingModels().empty(); }));
    EXPECT_FALSE(model.modelCatalogs().pickerErrors().count(harness));

    model.commands().signOut();
    ASSERT_TRUE(waitUntil([&] { return model.modelCatalogs().modelChoices().empty(); },
                          std::chrono::seconds(20)));
}
