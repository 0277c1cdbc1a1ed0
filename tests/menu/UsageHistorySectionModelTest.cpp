/*
 * Drives the usage history section through range, metric, grouping and panel changes and checks
 * what it folds, shows or announces. The Section fixture joins a preview Companion, a fake clock
 * and the model under test; two tests stand apart, one for rateRevision and one for the chart
 * model that reads its window from the section. Changes go in through the companion or through the
 * section's own methods. After a change on the companion the tests call nextTurn() before they
 * check, while the effects of disappeared() and toggleSplit() are checked at once.
 */
#include "menu/usage/UsageHistorySectionModel.h"

#include "charts/HistoryLineModel.h"
#include "cli/Wire.h"
#include "companion/CLIGateway.h"
#include "companion/Companion.h"
#include "companion/HistoryReads.h"
#include "companion/HistorySelection.h"
#include "companion/PanelState.h"
#include "companion/RefreshReads.h"
#include "companion/UsageCharts.h"
#include "menu/usage/HistorySectionChartModel.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"
#include "ui/ViewTestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

constexpr auto card = HoverHold::Source::card;

// The section over the onboarding's preview model (no CLI), on the views' fake clock.
class Section : public ::testing::Test {
protected:
    void SetUp() override {
        // The zone and locale are pinned before the clock is set and the snapshot loaded. 16:00
        // UTC is noon in New York on this date, so the local day is 20 June as well.
        TestEnvironment::pinTimeZone("America/New_York");
        TestEnvironment::pinLocale();
        env.scheduler.clock().setNow(QDateTime(QDate(2025, 6, 20), QTime(16, 0), QTimeZone::utc()));
        CompanionServices services;
        services.clock = &env.scheduler.clock();
        services.scheduler = &env.scheduler;
        // The sample account, with a week of three models whose cost splits in two.
        PreviewFixture::Snapshot snapshot = PreviewFixture::load(services.clock->now());
        QFile week(TestEnvironment::fixture(QStringLiteral("charts/usage-week-models.json")));
        EXPECT_TRUE(week.open(QIODevice::ReadOnly));
        // Has to be in the snapshot before the Companion is built from it. The split and the line
        // chart checked below come from this week.
        snapshot.rangeUsage[7] = CLIGateway::decodeReply<Usage>(week.readAll());
        companion = std::make_unique<Companion>(Companion::PreviewTag{}, snapshot, services);
        section.setCompanion(companion.get());
    }

    // Opens a hold the way its card's hover does.
    void open(HoverHold* hold) {
        hold->set(card, true);
        // The wait passes on the fake clock, so a hold that opens with a delay of up to 100 ms
        // shows here without real time going by.
        env.advance(100);
        ASSERT_TRUE(hold->showing());
    }

    // Sets all three flags, so that the checks after the next change show which ones it lowered.
    // It is called again before each step, because the step before has usually folded some of
    // them.
    void raiseFlags() {
        section.other()->setValue(true);
        section.reveal()->setValue(true);
        section.split()->setValue(true);
    }

    bool flag(Flag* f) const { return f->value().toBool(); }

    // Members are destroyed in reverse order: the section first, then the companion, then the
    // environment. The section was given a plain pointer to the companion, and the companion
    // pointers into the environment's scheduler, so the declarations must keep this order.
    ViewTestEnvironment env;
    std::unique_ptr<Companion> companion;
    UsageHistorySectionModel section;
};

TEST_F(Section, ResetsOnRangeMetricAndGroupingChanges) {
    // The model deciding the default range folds the donut and the reveal, not the cards.
    raiseFlags();
    // Opened once and expected to survive the first change, which goes through selection(). It is
    // therefore still open for the second, which goes through history() as a user's pick and must
    // close it.
    open(section.rateHover());
    companion->selection().setHistoryRange(HistoryRange::month());
    nextTurn();
    EXPECT_FALSE(flag(section.other()));
    EXPECT_FALSE(flag(section.reveal()));
    EXPECT_TRUE(flag(section.split()));
    EXPECT_TRUE(section.rateHover()->showing());

    // A range the user picks also closes the token-rate cards.
    raiseFlags();
    open(section.rightRateHover());
    open(section.budgetHover());
    companion->history().selectRange(HistoryRange::today());
    nextTurn();
    EXPECT_FALSE(flag(section.other()));
    EXPECT_FALSE(flag(section.reveal()));
    EXPECT_FALSE(section.rateHover()->showing());
    EXPECT_FALSE(section.rightRateHover()->showing());
    EXPECT_TRUE(section.budgetHover()->showing());
    EXPECT_TRUE(flag(section.split()));

    // The metric folds the donut and keeps the line chart's reveal.
    raiseFlags();
    companion->history().selectMetric(HistoryMetric::tokens);
    nextTurn();
    EXPECT_FALSE(flag(section.other()));
    EXPECT_TRUE(flag(section.reveal()));

    // The grouping folds both.
    raiseFlags();
    companion->history().selectGrouping(UsageGrouping::product());
    nextTurn();
    // Makes sure that the new grouping has reached the chart; otherwise the two checks below could
    // not be put down to it.
    ASSERT_EQ(companion->charts().chartGrouping(companion->selection().historyRange()),
              UsageGrouping::product());
    EXPECT_FALSE(flag(section.other()));
    EXPECT_FALSE(flag(section.reveal()));

    // An unrelated change resets nothing.
    raiseFlags();
    companion->panel().setActiveHover(QStringLiteral("codex"));
    nextTurn();
    EXPECT_TRUE(flag(section.other()));
    EXPECT_TRUE(flag(section.reveal()));
}

TEST_F(Section, LeavingTheScreenFoldsEverythingButTheBudgetCard) {
    raiseFlags();
    open(section.rateHover());
    open(section.rightRateHover());
    open(section.budgetHover());
    // Nothing waits for a turn of the event loop afterwards, so the folding has to be done by the
    // time this call returns.
    section.disappeared();
    EXPECT_FALSE(flag(section.other()));
    EXPECT_FALSE(flag(section.reveal()));
    EXPECT_FALSE(flag(section.split()));
    EXPECT_FALSE(section.rateHover()->showing());
    EXPECT_FALSE(section.rightRateHover()->showing());
    EXPECT_TRUE(section.budgetHover()->showing());
}

TEST_F(Section, RangePills) {
    // Pills are chosen and reported by range id, not by position. The slot's id stands for the
    // custom pill as long as no custom range is selected.
    const QString week = HistoryRange::week().id();
    const QString slot = HistoryRange::customSlot().id();
    EXPECT_EQ(section.rangeLabels(), (QStringList{"Today", "Week", "Month", "Custom range"}));
    EXPECT_EQ(section.rangeIcons(), (QStringList{"", "", "", "calendar"}));
    EXPECT_EQ(section.rangeSelection(), week);

    // The custom pill opens the picker and shows as chosen while it is open.
    section.chooseRange(slot);
    nextTurn();
    EXPECT_EQ(companion->panel().extensionMode(), QStringLiteral("range"));
    EXPECT_EQ(section.rangeSelection(), slot);
    // Closing the picker without a choice brings back the week: the open picker decides which pill
    // shows as chosen, but leaves the selected range alone.
    companion->panel().setExtensionMode(std::nullopt);
    nextTurn();
    EXPECT_EQ(section.rangeSelection(), week);

    // A custom range takes the fourth pill, with its own label; choosing it again reopens the
    // picker instead of selecting.
    const HistoryRange custom = HistoryRange::customKeys("2025-06-02", "2025-06-09");
    companion->history().selectRange(custom);
    nextTurn();
    // The custom range's own id replaces the slot's in the last pill, so code that looks for the
    // pill by the slot's id would miss it now.
    EXPECT_EQ(section.rangeItems().back(), custom.id());
    EXPECT_EQ(section.rangeLabels().back(),
              custom.shortLabel(companion->currentTime(), companion->localCalendar()));
    EXPECT_EQ(section.rangeIcons().back(), ""); // its dates, not the calendar
    EXPECT_EQ(section.rangeSelection(), custom.id());
    section.chooseRange(custom.id());
    nextTurn();
    EXPECT_EQ(companion->panel().extensionMode(), QStringLiteral("range"));
    EXPECT_EQ(companion->selection().historyRange(), custom);

    // The picker is still open here. Choosing an ordinary pill must both select its range and
    // close the picker.
    section.chooseRange(HistoryRange::month().id());
    nextTurn();
    EXPECT_EQ(companion->selection().historyRange(), HistoryRange::month());
    EXPECT_EQ(companion->panel().extensionMode(), std::nullopt);
}

TEST_F(Section, TheSpendFigureFoldsTheSplitOnlyWhenThereIsOne) {
    ASSERT_TRUE(section.header().split);
    EXPECT_EQ(section.header().chevron, UsageHeader::Chevron::Collapsed);
    // The header is read again after each toggle and must already show the new state, without a
    // turn of the event loop in between.
    section.toggleSplit();
    EXPECT_TRUE(section.header().showsSplit);
    EXPECT_EQ(section.header().chevron, UsageHeader::Chevron::Expanded);
    EXPECT_FALSE(section.splitParts().isEmpty());

    // A window without a split ignores the click.
    section.disappeared();
    // The empty summary has no cost to split. Moving on to today also leaves the week from SetUp,
    // whose usage does have a split. The assertion below confirms that the split is gone before
    // the click is tried.
    companion->refreshReads().apply(
        *SnapshotLine::parse(R"({"section":"usage","data":{"summary":{}}})"), false);
    nextTurn();
    companion->history().selectRange(HistoryRange::today());
    nextTurn();
    ASSERT_FALSE(section.header().split);
    section.toggleSplit();
    EXPECT_FALSE(flag(section.split()));
}

TEST_F(Section, TheHeaderReadsTheModelsLimitAndWindow) {
    // The sample account's monthly limit of $2,000 against the sample week.
    const UsageHeader& h = section.header();
    EXPECT_EQ(h.rightCaption, "Limit");
    ASSERT_TRUE(h.figure);
    EXPECT_FALSE(h.figure->enforced);
    // A monthly limit also applies to a week's window, so the right line speaks of the budget
    // instead of a cache share or a daily average.
    EXPECT_EQ(h.right.kind, UsageHeader::Line::Budget);
    const auto budget = section.budgetCard();
    ASSERT_TRUE(budget);
    EXPECT_EQ(budget->rows.front().label, "Monthly limit");
    // A week has several days to join into a line; a window of one day gives a Donut, as the last
    // test shows.
    EXPECT_EQ(section.chartKind(), UsageHistoryChartModel::State::Line);
    EXPECT_EQ(section.chartHeight(), 162);
}

TEST(RateRevision, FollowsWhatTheCardDraws) {
    // Varies just the token count of a single day in the series, the smallest change in the usage
    // that the revision has to notice.
    const auto usage = [](int tokens) {
        return Wire::decode<Usage>(
            R"({"summary":{},"input_tokens":10,"series":[{"date":"2025-06-01","spend_usd":1,"total_tokens":)" +
            std::to_string(tokens) + "}]}");
    };
    const Usage a = usage(100);
    const Usage same = usage(100);
    const Usage other = usage(101);
    const QString rate = QStringLiteral("$1.00 / 1M");
    const HistoryRange week = HistoryRange::week();
    // The base for the comparisons below, each of which changes one argument. It must not be
    // negative.
    const int base = UsageHistorySectionModel::rateRevision(rate, &a, week, false);
    EXPECT_GE(base, 0);
    // A separate object with equal content gives the same number, so the revision follows the
    // values and not the address of the usage.
    EXPECT_EQ(UsageHistorySectionModel::rateRevision(rate, &same, week, false), base);
    EXPECT_NE(UsageHistorySectionModel::rateRevision(rate, &other, week, false), base);
    EXPECT_NE(UsageHistorySectionModel::rateRevision(rate, &a, week, true), base);
    EXPECT_NE(UsageHistorySectionModel::rateRevision(std::nullopt, &a, week, false), base);
    EXPECT_NE(UsageHistorySectionModel::rateRevision(rate, &a, HistoryRange::month(), false), base);
    // A null usage is a valid argument and counts as a state of its own.
    EXPECT_NE(UsageHistorySectionModel::rateRevision(rate, nullptr, week, false), base);
}

TEST(SectionChart, ShowsTheWindowOfTheSection) {
    TestEnvironment::pinLocale();
    auto companion = std::make_unique<Companion>(Companion::PreviewTag{}, PreviewFixture::load());
    UsageHistorySectionModel section;
    HistorySectionChartModel chart;
    chart.setSection(&section);
    // With a section that has no companion yet, the chart gives an empty history. Once the section
    // gets one, the chart takes it from there and needs no setter call of its own.
    EXPECT_EQ(chart.history(), UsageHistory());
    section.setCompanion(companion.get());
    ASSERT_EQ(chart.companion(), companion.get());
    const UsageHistory week = chart.history();
    EXPECT_EQ(week.mode, UsageHistory::Mode::line);
    EXPECT_EQ(week.dates.size(), 7u);
    EXPECT_FALSE(week.groups.empty());

    HistoryLineModel line;
    line.setCompanion(chart.companion());
    line.setHistory(week);
    // QML calls this once it has set an element's initial properties. No QML engine creates the
    // model here, so the test calls it by hand after the companion and the history are set.
    line.componentComplete();
    EXPECT_FALSE(line.prepared().visible.empty());

    // A model change that leaves the chart as it was announces nothing; a new window does.
    int announced = 0;
    QObject::connect(&chart, &HistorySectionChartModel::historyChanged, [&] { ++announced; });
    // Selects the grouping that the chart already uses: the selection is made, but the history
    // drawn from it stays equal, so historyChanged must not fire.
    companion->history().selectGrouping(
        companion->charts().chartGrouping(companion->selection().historyRange()));
    nextTurn();
    EXPECT_EQ(announced, 0);
    companion->selection().setHistoryRange(HistoryRange::today());
    nextTurn();
    // At least one, since a single change of range may be announced in more than one step. What
    // counts is the state afterwards: one day, mode single, drawn as a donut.
    EXPECT_GE(announced, 1);
    EXPECT_EQ(chart.history().mode, UsageHistory::Mode::single);
    EXPECT_EQ(chart.range(), HistoryRange::today());
    EXPECT_EQ(section.chartKind(), UsageHistoryChartModel::State::Donut);
}

} // namespace
