/*
 * Checks how the chart frame chooses what to draw and which of its flags survive a change.
 * choose() is static and works from its three arguments, while the flags live in the model and are
 * reached through hidden(), other() and reveal(). A new range clears all three; a new metric or
 * leaving the screen clears less.
 */
#include "charts/UsageHistoryChartModel.h"

#include "ChartHistories.h"

#include <QMetaEnum>
#include <gtest/gtest.h>

namespace {

using State = UsageHistoryChartModel::State;
using ChartHistories::days;
using ChartHistories::make;

TEST(UsageHistoryChartModel, OneOfFiveStatesAndAPresentModelWinsOverAFailure) {
    const UsageHistory line = make(days(3), {{"a", {1, 2, 3}}});
    // The days are present but hold nothing except zeros, which gives Empty rather than Line.
    const UsageHistory empty = make(days(3), {{"a", {0, 0, 0}}});
    const UsageHistory single = make(days(1), {{"a", {2}}});
    struct Case {
        std::optional<UsageHistory> history;
        bool failed;
        bool singleDay;
        UsageHistoryChartModel::Choice choice;
    };
    // A present history decides first, then failed, and Spinner remains when neither applies.
    // singleDay also changes the number that comes with Failed: 132 with it, 162 without.
    for (const Case& c : {
             Case{line, true, false, {State::Line, 162}},
             Case{empty, true, false, {State::Empty, 132}},
             Case{single, false, true, {State::Donut, 132}},
             Case{std::nullopt, true, true, {State::Failed, 132}},
             Case{std::nullopt, true, false, {State::Failed, 162}},
             Case{std::nullopt, false, false, {State::Spinner, 72}},
         })
        EXPECT_EQ(UsageHistoryChartModel::choose(c.history, c.failed, c.singleDay), c.choice)
            << QMetaEnum::fromType<State>().valueToKey(int(c.choice.state));
}

TEST(UsageHistoryChartModel, ItsFlagsResetWithTheRangeTheMetricAndLeaving) {
    UsageHistoryChartModel frame;
    frame.setRange(HistoryRange::week());
    frame.spinnerShown();
    frame.hidden()->setValue(QStringList{"a", "b"});
    frame.other()->setValue(true);
    EXPECT_TRUE(frame.reveal()->value().toBool());

    // The metric closes the Other card and keeps the hidden lines.
    frame.setMetric("tokens");
    EXPECT_FALSE(frame.other()->value().toBool());
    EXPECT_TRUE(frame.reveal()->value().toBool());
    EXPECT_EQ(frame.hidden()->value().toStringList().size(), 2);

    // The range forgets all of it.
    frame.other()->setValue(true);
    frame.setRange(HistoryRange::month());
    EXPECT_FALSE(frame.other()->value().toBool());
    EXPECT_FALSE(frame.reveal()->value().toBool());
    EXPECT_TRUE(frame.hidden()->value().toStringList().isEmpty());

    // The hidden line and reveal are set again because setRange() cleared them; leaving then drops
    // reveal and keeps the line hidden.
    frame.hidden()->setValue(QStringList{"a"});
    frame.spinnerShown();
    frame.leftScreen();
    EXPECT_FALSE(frame.reveal()->value().toBool());
    EXPECT_EQ(frame.hidden()->value().toStringList(), QStringList{"a"});
}

} // namespace
