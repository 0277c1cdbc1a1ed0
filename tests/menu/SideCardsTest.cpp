#include "companion/Companion.h"
#include "companion/PanelRows.h"
#include "companion/PanelState.h"
#include "companion/WorkloadReads.h"
#include "companion/Workloads.h"
#include "menu/models/ModelCard.h"
#include "menu/models/WorkloadPicker.h"
#include "menu/models/WorkloadSettings.h"
#include "menu/panel/SideCardHost.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

// The side-card host's modes and the model card's Workloads tab and settings card, over the
// preview model with workload lists of our own.

namespace {

using Content = SideCardHost::Content;

TEST(SideCardHost, TheModeNamesOneCardAndTheAgentAfterTheLastColon) {
    struct Case {
        const char* mode;
        Content content;
        const char* client;
        double width;
    } cases[] = {
        {"settings", Content::Settings, "settings", 290},
        {"range", Content::Range, "range", 378},
        {"groupby", Content::GroupBy, "groupby", 150},
        {"model:claude-code", Content::Model, "claude-code", 290},
        {"model:a:codex", Content::Model, "codex", 290},
        {"model:", Content::Model, "model", 290},
        {"", Content::None, "", 290},
        {":::", Content::None, "", 290},
        {"models", Content::None, "models", 290},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SideCardHost::content(c.mode), c.content) << c.mode;
        EXPECT_EQ(SideCardHost::client(c.mode), c.client) << c.mode;
        EXPECT_EQ(SideCardHost::width(SideCardHost::content(c.mode)), c.width) << c.mode;
    }
}

struct SideCardsTest : ::testing::Test {
    void SetUp() override {
        TestEnvironment::pinLocale("en_US");
        companion = std::make_unique<Companion>(Companion::PreviewTag{}, PreviewFixture::load());
        host.setCompanion(companion.get());
    }
    static StrategyChoice workload(const char* id, const char* name, std::optional<QString> model,
                                   bool current = false, const char* kind = "workload") {
        return {kind, name, std::move(model), current, QString(id)};
    }
    void lists(std::map<QString, StrategySet> sets) {
        companion->workloads().setStrategySets(std::move(sets));
        nextTurn();
    }
    StrategySet set(std::vector<StrategyChoice> options, bool companyOnly = false) {
        StrategySet s;
        s.applied.source = "global_settings";
        s.options = std::move(options);
        s.companyWorkloadsRequired = companyOnly;
        return s;
    }
    QStringList titles(const WorkloadPicker& picker) const {
        QStringList out;
        for (const StrategyChoice& c : picker.shown())
            out << c.name;
        return out;
    }

    std::unique_ptr<Companion> companion;
    SideCardHost host;
};

TEST_F(SideCardsTest, OneCardAtATimeAndOpeningAgainCloses) {
    host.openModels("codex");
    EXPECT_EQ(host.content(), Content::Model);
    EXPECT_EQ(host.client(), "codex");
    // Another agent's card replaces it; the same one again closes it.
    host.openModels("opencode");
    EXPECT_EQ(host.client(), "opencode");
    host.openModels("opencode");
    EXPECT_EQ(host.content(), Content::None);
    companion->panel().setExtensionMode(QStringLiteral("settings"));
    host.openModels("codex");
    EXPECT_EQ(host.mode(), "model:codex");
}

TEST_F(SideCardsTest, TheWorkloadsTabFiltersBorrowsAndSubmitsOnlyItsOwnList) {
    lists(
        {{"codex", set({workload("w1", "Fast Coding", "gpt-6-1-sol"),
                        workload("w2", "Deep Review", std::nullopt),
                        workload("w3", "Team Default", "grok-4-7", false, "company_workload")})}});
    ModelCard card;
    card.setCompanion(companion.get());
    card.setClient("codex");
    WorkloadPicker& picker = *card.workloads();
    EXPECT_EQ(picker.state(), WorkloadPicker::State::List);
    EXPECT_TRUE(picker.confirmed());
    EXPECT_TRUE(picker.canCreate());
    EXPECT_EQ(titles(picker), QStringList({"Fast Coding", "Deep Review", "Team Default"}));
    EXPECT_EQ(picker.rows()->rows()[2].fields.value("company").toBool(), true);

    // Words in any order and case, name or model; a workload without a model can match.
    card.setSearchText("REVIEW deep");
    nextTurn();
    EXPECT_EQ(titles(picker), QStringList({"Deep Review"}));
    EXPECT_EQ(card.prompt(), "Search workloads");
    // Return skips a workload without a model and leaves the card open.
    companion->panel().setExtensionMode(QStringLiteral("model:codex"));
    EXPECT_FALSE(card.submit());
    EXPECT_TRUE(companion->panel().extensionMode());
    card.setSearchText("  ");
    nextTurn();
    EXPECT_EQ(picker.shown().size(), 3u);
    card.setSearchText("grok");
    nextTurn();
    EXPECT_TRUE(card.submit());
    EXPECT_FALSE(companion->panel().extensionMode());
    EXPECT_EQ(companion->workloadReads().workloadSet("codex")->first.currentWorkload()->id(), "w3");

    // Another agent without a list of its own borrows this one, nothing current, and Return
    // does nothing there.
    card.setSearchText("");
    card.setClient("opencode");
    nextTurn();
    EXPECT_EQ(picker.state(), WorkloadPicker::State::List);
    EXPECT_FALSE(picker.confirmed());
    for (const StrategyChoice& c : picker.shown())
        EXPECT_FALSE(c.isCurrent);
    EXPECT_FALSE(card.submit());

    // The tab is shared; the search text stays across it.
    card.setSearchText("fast");
    card.chooseTab("models");
    EXPECT_EQ(card.tab(), "models");
    EXPECT_EQ(card.prompt(), "Search models");
    EXPECT_EQ(card.searchText(), "fast");
}

TEST_F(SideCardsTest, TheListsStatesAndTheCreateCell) {
    WorkloadPicker picker;
    picker.setCompanion(companion.get());
    picker.setClient("codex");
    lists({});
    EXPECT_EQ(picker.state(), WorkloadPicker::State::Empty);
    companion->workloads().setLoadingStrategies({"codex"});
    EXPECT_EQ(picker.state(), WorkloadPicker::State::Loading);
    companion->workloads().setLoadingStrategies({});
    companion->workloads().setWorkloadListErrors({{"codex", "Workloads are unavailable."}});
    EXPECT_EQ(picker.state(), WorkloadPicker::State::Error);
    EXPECT_FALSE(picker.errorAbove());
    // A borrowed list shows with the agent's own error above it.
    lists({{"pi", set({workload("w1", "Fast", "m1")})}});
    EXPECT_EQ(picker.state(), WorkloadPicker::State::List);
    EXPECT_TRUE(picker.errorAbove());
    // An account that requires company workloads offers no "Create a workload".
    lists({{"codex", set({workload("w1", "Fast", "m1")}, true)}});
    EXPECT_FALSE(picker.canCreate());
    EXPECT_FALSE(picker.errorAbove());
}

TEST_F(SideCardsTest, ExpandingOneRowCollapsesTheOtherAndLoadsItsSettings) {
    lists({{"codex", set({workload("w1", "Fast", "m1"), workload("w2", "Slow", "m2")})}});
    WorkloadPicker picker;
    picker.setCompanion(companion.get());
    picker.setClient("codex");
    picker.toggle("w1");
    EXPECT_EQ(companion->workloads().expandedWorkload(), "w1");
    picker.toggle("w2");
    nextTurn();
    EXPECT_EQ(companion->workloads().expandedWorkload(), "w2");
    EXPECT_TRUE(picker.rows()->rows()[1].fields.value("expanded").toBool());
    EXPECT_FALSE(picker.rows()->rows()[0].fields.value("expanded").toBool());
    picker.toggle("w2");
    EXPECT_FALSE(companion->workloads().expandedWorkload());
}

TEST_F(SideCardsTest, TheSettingsCardShowsEditAndUseByItsRules) {
    // None of the workloads' settings read yet.
    companion->workloads().setWorkloadDetails({});
    lists({{"codex", set({workload("w1", "Fast", "m1"), workload("w2", "Now", "m2", true),
                          workload("c1", "Team", "m3", false, "company_workload"),
                          workload("w4", "Bare", std::nullopt)})}});
    const auto card = [&](const char* id, bool confirmed = true) {
        auto s = std::make_unique<WorkloadSettings>();
        s->setCompanion(companion.get());
        s->setClient("codex");
        s->setChoiceId(id);
        s->setConfirmed(confirmed);
        return s;
    };
    // Before the detail: a spinner, and "Use" from the list's model.
    auto fast = card("w1");
    EXPECT_EQ(fast->state(), WorkloadSettings::State::Loading);
    EXPECT_FALSE(fast->showsEdit());
    EXPECT_EQ(fast->useModel(), "m1");
    EXPECT_TRUE(fast->useEnabled());
    // The current one offers no "Use"; one without a model neither.
    EXPECT_FALSE(card("w2")->showsUse());
    EXPECT_FALSE(card("w4")->showsUse());
    // A borrowed list, or a switch under way anywhere, disables "Use".
    EXPECT_FALSE(card("w1", false)->useEnabled());

    // The detail's model wins; a company workload never shows "Edit".
    WorkloadDetail detail;
    detail.id = "w1";
    detail.name = "Fast";
    detail.model = "m9";
    detail.harnessStrategy = "fixed";
    WorkloadDetail team = detail;
    team.id = "c1";
    companion->workloads().setWorkloadDetails({{"w1", detail}, {"c1", team}});
    EXPECT_EQ(fast->state(), WorkloadSettings::State::Detail);
    EXPECT_EQ(fast->useModel(), "m9");
    EXPECT_EQ(fast->showsEdit(), detail.editableHere());
    EXPECT_FALSE(card("c1")->showsEdit());

    // An error without a detail shows the error.
    companion->workloads().setWorkloadErrors({{"w4", "Update the Pelm CLI."}});
    EXPECT_EQ(card("w4")->state(), WorkloadSettings::State::Error);
    EXPECT_EQ(card("w4")->error(), "Update the Pelm CLI.");

    companion->panel().setExtensionMode(QStringLiteral("model:codex"));
    fast->use();
    EXPECT_FALSE(companion->panel().extensionMode());
    EXPECT_EQ(companion->workloadReads().workloadSet("codex")->first.currentWorkload()->id(), "w1");
}

// The onboarding's preview reads nothing: each workload its sample lists opens on its settings,
// never on a spinner, and offers no editor.
TEST_F(SideCardsTest, ThePreviewsSampleWorkloadsOpenOnTheirSettings) {
    int opened = 0;
    for (const auto& [client, set] : companion->workloads().strategySets())
        for (const StrategyChoice& c : set.workloads()) {
            WorkloadSettings card;
            card.setCompanion(companion.get());
            card.setClient(client);
            card.setChoiceId(c.id());
            card.setConfirmed(true);
            const std::string name = (client + " " + c.name).toStdString();
            EXPECT_EQ(card.state(), WorkloadSettings::State::Detail) << name;
            EXPECT_NE(card.strategyLabel(), "Unavailable") << name;
            EXPECT_FALSE(card.settings().isEmpty()) << name;
            EXPECT_FALSE(card.showsEdit()) << name;
            ++opened;
        }
    EXPECT_GT(opened, 0);
}

} // namespace
