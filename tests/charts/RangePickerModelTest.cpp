/*
 * Runs the range card's model against a companion whose clock and scheduler belong to the test. A
 * range set on the companion replaces the days shown in the picker, while picked days stay in the
 * picker until apply() hands them back. Direct calls on the picker can be checked at once, whereas
 * the reload test lets the event loop turn after changing the companion's range or panel mode.
 */
#include "charts/RangePickerModel.h"

#include "companion/Companion.h"
#include "companion/HistoryReads.h"
#include "companion/HistorySelection.h"
#include "companion/PanelRows.h"
#include "companion/PanelState.h"
#include "companion/UsageReads.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"
#include "ui/ViewTestEnvironment.h"

#include <gtest/gtest.h>

// The range card's model over the preview companion on a fixed day (20 March 2026, New York):
// when the selection reloads, what is loaded ahead and how a choice reaches the companion.

namespace {

struct RangePickerTest : ::testing::Test {
    void SetUp() override {
        TestEnvironment::pinTimeZone("America/New_York");
        TestEnvironment::pinLocale("en_US");
        // 16:00 UTC is 12:00 in New York, so both zones agree that today is 20 March.
        env.scheduler.clock().setNow(QDateTime(QDate(2026, 3, 20), QTime(16, 0), QTimeZone::utc()));
        CompanionServices services;
        services.clock = &env.scheduler.clock();
        services.scheduler = &env.scheduler;
        companion = std::make_unique<Companion>(
            Companion::PreviewTag{}, PreviewFixture::load(services.clock->now()), services);
    }
    QString first() const { return DayKey::write(picker.state()->first().value_or(QDate())); }
    // Looks for an entry under the key the range resolves to at the companion's current time and
    // calendar. The tests ask right after pointing or picking, so the entry must exist when that
    // call returns.
    bool loaded(const HistoryRange& range) const {
        return companion->usage().state().rangeUsage.count(
                   range.key(companion->currentTime(), companion->localCalendar())) > 0;
    }
    QVariantMap row(KeyedListModel* model, const QString& key) const {
        for (const auto& r : model->rows())
            if (r.key == key)
                return r.fields;
        return {};
    }

    // Declaration order matters: the companion is built with pointers to this scheduler and clock,
    // and the picker is given a pointer to the companion. Members are destroyed in reverse, so
    // each goes before what it points to.
    ViewTestEnvironment env;
    std::unique_ptr<Companion> companion;
    RangePickerModel picker;
};

TEST_F(RangePickerTest, TheSelectionReloadsOnShowingReopeningAndARangeChange) {
    companion->selection().setHistoryRange(HistoryRange::recent(14));
    picker.setCompanion(companion.get());
    EXPECT_EQ(first(), "2026-03-07");
    EXPECT_EQ(picker.applyText(), "Apply \u00b7 Mar 7\u2013Mar 20");
    EXPECT_TRUE(row(picker.shortcuts(), HistoryRange::recent(14).id())["current"].toBool());
    // March 2026 begins on a Sunday: six empty places, then 31 days.
    EXPECT_EQ(picker.cells()->count(), 37);
    EXPECT_TRUE(row(picker.cells(), "lead:5")["empty"].toBool());
    EXPECT_TRUE(row(picker.cells(), "2026-03-07")["endpoint"].toBool());
    EXPECT_FALSE(row(picker.cells(), "2026-03-21")["pickable"].toBool());
    // Other days picked: the preset no longer reads as the choice, until the card shows anew.
    picker.pick("2026-03-10");
    EXPECT_FALSE(row(picker.shortcuts(), HistoryRange::recent(14).id())["current"].toBool());
    picker.shown();
    EXPECT_TRUE(row(picker.shortcuts(), HistoryRange::recent(14).id())["current"].toBool());

    // Picking 10 March first moves the selection off 7 March, the first of the 14 days ending on
    // the 20th, so a return to the 7th shows that the event caused a reload.
    const auto reloads = [&](const std::function<void()>& event) {
        picker.pick("2026-03-10");
        EXPECT_EQ(first(), "2026-03-10");
        event();
        // Gives a queued reload its turn; without it the false results below could merely mean
        // that the reload had not run yet.
        nextTurn();
        return first() == "2026-03-07";
    };
    EXPECT_TRUE(reloads([&] { picker.shown(); }));
    EXPECT_TRUE(reloads([&] { companion->panel().setExtensionMode(QStringLiteral("range")); }));
    // Another assignment of the open mode is no reopening.
    EXPECT_FALSE(reloads([&] { companion->panel().setExtensionMode(QStringLiteral("range")); }));
    EXPECT_FALSE(reloads([&] { picker.step(-1); }));

    companion->selection().setHistoryRange(HistoryRange::week());
    nextTurn();
    EXPECT_FALSE(picker.state()->first());
    EXPECT_FALSE(picker.applyEnabled());
    EXPECT_EQ(picker.applyText(), "Pick a start day");
    // The step back above had moved the card to February, so March shows that the reload also
    // returned to the current month.
    EXPECT_EQ(picker.monthTitle(), "March 2026");

    // The month menu offers January to March 2026, newest first; other keys change nothing.
    ASSERT_EQ(picker.months()->count(), 3);
    EXPECT_EQ(picker.months()->rows().back().key, "2026-01");
    picker.showMonth("2026-02");
    EXPECT_EQ(picker.monthTitle(), "February 2026");
    for (const char* key : {"2025-12", "2026-04", "2026-2", "soon"}) {
        picker.showMonth(key);
        EXPECT_EQ(picker.monthTitle(), "February 2026") << key;
    }
}

TEST_F(RangePickerTest, PointingAndClickingLoadAheadWithoutSelecting) {
    picker.setCompanion(companion.get());
    const HistoryRange shown = companion->selection().historyRange();
    ASSERT_FALSE(shown.isCustom());
    const HistoryRange quarter = HistoryRange::recentMonths(3);
    ASSERT_FALSE(loaded(quarter));
    picker.pointAtShortcut(quarter.id());
    EXPECT_TRUE(loaded(quarter));

    // A first click selects from that day through today, so one pick on 2 March already makes this
    // complete range.
    const HistoryRange picked = HistoryRange::customKeys("2026-03-02", "2026-03-20");
    ASSERT_FALSE(loaded(picked));
    picker.pick("2026-03-02");
    EXPECT_TRUE(loaded(picked));
    picker.pick("2026-03-21"); // tomorrow: ignored
    EXPECT_EQ(*picker.state()->range(), picked);
    EXPECT_EQ(companion->selection().historyRange(), shown);

    // Pointing at the range in effect loads nothing.
    const HistoryRange fourteen = HistoryRange::recent(14);
    companion->selection().setHistoryRange(fourteen);
    // Selecting the range has not filled its entry, so the same check after pointing tells whether
    // pointing loaded it.
    ASSERT_FALSE(loaded(fourteen));
    picker.pointAtShortcut(fourteen.id());
    EXPECT_FALSE(loaded(fourteen));
}

TEST_F(RangePickerTest, AChoiceClosesTheCardBeforeTheCompanionTakesIt) {
    picker.setCompanion(companion.get());
    std::vector<std::optional<QString>> modeAtChange;
    // Records the panel mode at the moment the range changes. An empty value means the card had
    // already closed; "range" would mean it was still open.
    QObject::connect(&companion->selection(), &HistorySelection::changed,
                     [&](HistorySelection::Field field) {
                         if (field == HistorySelection::Field::historyRange)
                             modeAtChange.push_back(companion->panel().extensionMode());
                     });

    companion->history().openRangePicker();
    picker.chooseShortcut(HistoryRange::recent(30).id());
    EXPECT_EQ(companion->selection().historyRange(), HistoryRange::recent(30));
    EXPECT_EQ(modeAtChange, (std::vector<std::optional<QString>>{std::nullopt}));

    // With a preset in effect nothing is picked, and applying does nothing.
    companion->selection().setHistoryRange(HistoryRange::week());
    // The switch to week was recorded as well and has to go, so that the list ends up with the
    // change made by apply() alone.
    modeAtChange.clear();
    companion->history().openRangePicker();
    picker.apply();
    EXPECT_EQ(companion->panel().extensionMode(), QStringLiteral("range"));
    picker.pick("2026-02-27");
    picker.pick("2026-03-04");
    picker.apply();
    EXPECT_EQ(companion->selection().historyRange(),
              HistoryRange::customKeys("2026-02-27", "2026-03-04"));
    EXPECT_EQ(modeAtChange, (std::vector<std::optional<QString>>{std::nullopt}));
    // The chosen range is now the one shown when the card opens again.
    companion->history().openRangePicker();
    EXPECT_EQ(first(), "2026-02-27");
    // The range begins in February, but the month shown is the one it ends in.
    EXPECT_EQ(picker.monthTitle(), "March 2026");
}

} // namespace
