/*
 * Checks the model chooser's menu and enabled state and the weight bar's arithmetic through direct
 * static calls, with no window or companion. A catalog, a selected id and its name become two
 * lists of rows, one for the top of the menu and one for what lies below it. The weight cases go
 * the way a drag does: a pointer position becomes a fraction of the bar's width, and the fraction
 * becomes a weight from 5 to 100.
 */
#include "workload/ModelChooserModel.h"

#include "support/QtPrinters.h"
#include "workload/WeightRow.h"

#include <gtest/gtest.h>

namespace {

using Row = ModelChooserModel::Row;
using Kind = Row::Kind;

// The order matters: the first entry of a family is the one placed at the top, so swapping the two
// Claude rows would change the expected menus.
const std::vector<ModelChoice> catalog = {
    {"claude-sonnet-5-5", "Claude Sonnet 5.5", std::nullopt},
    {"claude-sonnet-5", "Claude Sonnet 5", std::nullopt}, // same family: under "All models"
    {"gpt-6.1-sol", "GPT-6.1 Sol", std::nullopt},
};

TEST(ModelChooserModel, TheMenuPutsEachFamilysFirstModelAtTheTopAndTheRestBelow) {
    const auto menu = ModelChooserModel::menu(catalog, "claude-sonnet-5", std::nullopt, false);
    EXPECT_EQ(menu.top, (std::vector<Row>{{Kind::header, "", "Anthropic"},
                                          {Kind::item, "claude-sonnet-5-5", "Claude Sonnet 5.5"},
                                          {Kind::header, "", "OpenAI"},
                                          {Kind::item, "gpt-6.1-sol", "GPT-6.1 Sol"}}));
    // The checkmark goes with the selected model into the lower list, where its family header is
    // repeated; no top row is checked.
    EXPECT_EQ(menu.rest,
              (std::vector<Row>{{Kind::header, "", "Anthropic"},
                                {Kind::item, "claude-sonnet-5", "Claude Sonnet 5", true}}));

    // One model per family: no submenu.
    EXPECT_TRUE(ModelChooserModel::menu({catalog[0], catalog[2]}, std::nullopt, std::nullopt, false)
                    .rest.empty());
    // An add button marks nothing.
    for (const Row& row : ModelChooserModel::menu(catalog, "gpt-6.1-sol", std::nullopt, true).top)
        EXPECT_FALSE(row.checked);
}

TEST(ModelChooserModel, AChoiceNoLongerOfferedStaysFirstWithItsCheckmark) {
    // With no name known for the selection, its id serves as the title.
    struct Case {
        std::optional<QString> name;
        QString title;
    } cases[] = {{"Retired Model", "Retired Model"}, {std::nullopt, "retired-1"}};
    for (const Case& c : cases) {
        const auto menu = ModelChooserModel::menu(catalog, "retired-1", c.name, false);
        ASSERT_FALSE(menu.top.empty());
        EXPECT_EQ(menu.top.front(), (Row{Kind::item, "retired-1", c.title, true}));
        // Nothing offered: the selection alone.
        EXPECT_EQ(ModelChooserModel::menu({}, "retired-1", c.name, false).top.size(), 1u);
    }
}

TEST(ModelChooserModel, EnabledWhenThereIsSomethingToShowAndNothingLoading) {
    struct Case {
        // A chooser that adds needs a model on offer; one that shows a selection is enabled by it
        // even with nothing offered. Loading disables both.
        bool adds, loading, selected, offersAny, enabled;
    } cases[] = {
        {true, false, false, true, true},    {true, false, false, false, false},
        {true, true, false, true, false},    {false, false, true, false, true},
        {false, false, false, false, false}, {false, true, true, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModelChooserModel::enabled(c.adds, c.loading, c.selected, c.offersAny),
                  c.enabled);
}

TEST(WeightRow, ThePointersPlaceOnTheBarGivesAWeightInStepsOfFive) {
    struct Case {
        double fraction;
        // 0.125 is 12.5, which is 2.5 steps and rounds up to 15; 0.02 rounds to no step at all and
        // is raised to 5.
        int weight;
    } cases[] = {{0, 5}, {0.02, 5}, {0.125, 15}, {0.5, 50}, {0.97, 95}, {0.975, 100}, {1, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(WeightRow::weight(c.fraction), c.weight) << c.fraction;
    // A pointer beyond either end of a bar 464 wide is held to that end.
    EXPECT_EQ(WeightRow::fraction(-30, 464), 0);
    EXPECT_EQ(WeightRow::fraction(600, 464), 1);
    EXPECT_EQ(WeightRow::fraction(0, 0), 0); // 0/0 is not a number
    EXPECT_EQ(WeightRow::adjusted(100, 5), 100);
    EXPECT_EQ(WeightRow::adjusted(5, -5), 5);
}

} // namespace
