#include "charts/PickerState.h"

#include <gtest/gtest.h>
#include <tuple>

// The range picker's rules on a fixed day: the earliest day and the months offered, the month
// grid, the two-click selection and the flags each day is drawn with.

namespace {

Calendar zone(const char* id) {
    Calendar calendar;
    calendar.timeZone = QTimeZone(id);
    calendar.locale = QLocale(QStringLiteral("en_US"));
    return calendar;
}

QDateTime at(int y, int m, int d, int hour = 12) {
    return QDateTime(QDate(y, m, d), QTime(hour, 0), QTimeZone::utc());
}

QString key(const std::optional<QDate>& day) {
    return day ? DayKey::write(*day) : QStringLiteral("none");
}

// A state on this month with nothing picked.
PickerState empty(QDate today) {
    const Calendar utc = zone("UTC");
    return PickerState(HistoryRange::month(), utc.startOfDay(today), utc);
}

TEST(PickerState, EarliestDayAndTheMonthsOffered) {
    struct Case {
        QDate today;
        QDate earliest;
        QString newest;
        QString oldest;
        size_t months;
    } cases[] = {
        {{2027, 3, 15}, {2026, 3, 17}, "2027-03-01", "2026-03-01", 13},
        {{2026, 3, 15}, {2026, 1, 1}, "2026-03-01", "2026-01-01", 3},
        {{2026, 12, 31}, {2026, 1, 2}, "2026-12-01", "2026-01-01", 12},
        {{2026, 1, 1}, {2026, 1, 1}, "2026-01-01", "2026-01-01", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PickerState::earliest(c.today), c.earliest) << key(c.today).toStdString();
        const auto months = PickerState::months(c.today, c.today);
        ASSERT_EQ(months.size(), c.months) << key(c.today).toStdString();
        EXPECT_EQ(DayKey::write(months.front()), c.newest);
        EXPECT_EQ(DayKey::write(months.back()), c.oldest);
    }
}

TEST(PickerState, TodayIsTheDayOfThePickersTimeZone) {
    // 03:00 UTC on 1 April is still 31 March on the American west coast.
    const QDateTime now = at(2026, 4, 1, 3);
    for (const auto& [id, month, range] :
         {std::tuple{"America/Los_Angeles", "2026-03-01", "2026-03-18"},
          std::tuple{"Europe/Berlin", "2026-04-01", "2026-03-19"}}) {
        const Calendar calendar = zone(id);
        const PickerState shown(HistoryRange::recent(14), now, calendar);
        EXPECT_EQ(DayKey::write(shown.month()), month) << id;
        EXPECT_EQ(key(shown.first()), range) << id;
        EXPECT_TRUE(shown.reopened()) << id;
    }
}

TEST(PickerState, TheGridLeadsWithTheDaysBeforeTheFirstMonday) {
    const QDate today(2026, 12, 20);
    struct Case {
        int month; // of 2026
        int lead;
        int days;
    } cases[] = {{6, 0, 30}, {9, 1, 30}, {4, 2, 30}, {1, 3, 31},
                 {5, 4, 31}, {8, 5, 31}, {3, 6, 31}, {2, 6, 28}};
    PickerState state = empty(today);
    for (const Case& c : cases) {
        ASSERT_TRUE(state.show(QDate(2026, c.month, 9), today)) << c.month;
        EXPECT_EQ(state.month(), QDate(2026, c.month, 1));
        EXPECT_EQ(state.lead(), c.lead) << c.month;
        const auto days = state.days(today);
        ASSERT_EQ(int(days.size()), c.days) << c.month;
        EXPECT_EQ(days.front().day, QDate(2026, c.month, 1));
    }
    EXPECT_EQ(PickerState::weekdays(QLocale(QStringLiteral("en_US"))),
              QStringList({"M", "T", "W", "T", "F", "S", "S"}));
    EXPECT_EQ(PickerState::monthTitle(QDate(2026, 3, 1), QLocale(QStringLiteral("en_US"))),
              "March 2026");
    // Months the menu does not offer are refused.
    EXPECT_FALSE(state.show(QDate(2025, 12, 1), today));
    EXPECT_FALSE(state.show(QDate(2027, 1, 1), today));
    EXPECT_EQ(state.month(), QDate(2026, 2, 1));
}

TEST(PickerState, ClicksPickTheStartThenTheEnd) {
    const QDate today(2026, 3, 20);
    PickerState state = empty(today);
    EXPECT_EQ(state.applyText({}, zone("UTC")), "Pick a start day");
    EXPECT_FALSE(state.range());

    struct Step {
        QDate click;
        const char* first;
        const char* last;
        const char* apply;
    } steps[] = {
        // The first click selects through today at once.
        {{2026, 3, 3}, "2026-03-03", "2026-03-20", "Apply \u00b7 Mar 3\u2013Mar 20"},
        // The second moves the end; a later one moves it again.
        {{2026, 3, 9}, "2026-03-03", "2026-03-09", "Apply \u00b7 Mar 3\u2013Mar 9"},
        {{2026, 3, 12}, "2026-03-03", "2026-03-12", "Apply \u00b7 Mar 3\u2013Mar 12"},
        // The start day itself: one day.
        {{2026, 3, 3}, "2026-03-03", "2026-03-03", "Apply \u00b7 Mar 3"},
        // Before the start: a new selection there, through today.
        {{2026, 2, 26}, "2026-02-26", "2026-03-20", "Apply \u00b7 Feb 26\u2013Mar 20"},
    };
    for (const Step& s : steps) {
        const auto prefetch = state.pick(s.click, today);
        ASSERT_TRUE(prefetch) << key(s.click).toStdString();
        EXPECT_EQ(key(state.first()), s.first);
        EXPECT_EQ(key(state.last()), s.last);
        EXPECT_EQ(*prefetch, *state.range());
        EXPECT_EQ(state.applyText({}, zone("UTC")), s.apply);
    }
    // Picking never moves the calendar.
    EXPECT_EQ(state.month(), QDate(2026, 3, 1));

    // Tomorrow and days before the earliest are not picked.
    for (QDate day : {QDate(2026, 3, 21), QDate(2025, 12, 31), QDate()}) {
        EXPECT_FALSE(state.pick(day, today));
        EXPECT_EQ(key(state.first()), "2026-02-26");
        EXPECT_EQ(key(state.last()), "2026-03-20");
    }
}

TEST(PickerState, ALoadedRangeIsShownAndTheNextClickStartsAnew) {
    const Calendar calendar = zone("America/New_York");
    const QDateTime now = at(2026, 3, 20, 16);
    const QDate today(2026, 3, 20);
    PickerState state(HistoryRange::recent(14), now, calendar);
    EXPECT_EQ(key(state.first()), "2026-03-07");
    EXPECT_EQ(key(state.last()), "2026-03-20");
    EXPECT_EQ(state.applyText(now, calendar), "Apply \u00b7 Mar 7\u2013Mar 20");
    // A later day would move the end of a picked range; of a shown one it starts a new one.
    state.pick(QDate(2026, 3, 10), today);
    EXPECT_EQ(key(state.first()), "2026-03-10");
    EXPECT_EQ(key(state.last()), "2026-03-20");
    EXPECT_FALSE(state.reopened());

    // A custom range ending in an earlier month shows that month; a preset the current one.
    state.load(HistoryRange::customKeys("2026-01-28", "2026-02-03"), now, calendar);
    EXPECT_EQ(state.month(), QDate(2026, 2, 1));
    EXPECT_EQ(key(state.first()), "2026-01-28");
    EXPECT_TRUE(state.reopened());
    for (const HistoryRange& preset : HistoryRange::presets()) {
        state.load(preset, now, calendar);
        EXPECT_EQ(state.month(), QDate(2026, 3, 1));
        EXPECT_FALSE(state.first());
        EXPECT_FALSE(state.last());
        EXPECT_FALSE(state.reopened());
    }
}

TEST(PickerState, TheBandIsRoundedAtItsEndsWeekEndsAndMonthEnds) {
    const QDate today(2026, 4, 20);
    PickerState state = empty(today);
    // Friday 27 March to Friday 3 April.
    state.pick(QDate(2026, 3, 27), today);
    state.pick(QDate(2026, 4, 3), today);
    struct Case {
        QDate day;
        bool endpoint, inRange, left, right;
    } cases[] = {
        {{2026, 3, 26}, false, false, false, false},
        {{2026, 3, 27}, true, true, true, false},
        {{2026, 3, 28}, false, true, false, false},
        {{2026, 3, 29}, false, true, false, true}, // Sunday
        {{2026, 3, 30}, false, true, true, false}, // Monday
        {{2026, 3, 31}, false, true, false, true}, // the month's last day
        {{2026, 4, 1}, false, true, true, false},  // the 1st
        {{2026, 4, 2}, false, true, false, false},
        {{2026, 4, 3}, true, true, false, true},
        {{2026, 4, 4}, false, false, false, false},
    };
    for (const Case& c : cases) {
        const PickerState::Cell cell = state.cell(c.day, today);
        const std::string day = key(c.day).toStdString();
        EXPECT_EQ(cell.endpoint, c.endpoint) << day;
        EXPECT_EQ(cell.inRange, c.inRange) << day;
        EXPECT_EQ(cell.left, c.left) << day;
        EXPECT_EQ(cell.right, c.right) << day;
    }
    // One day alone: a circle without a band; today keeps its ring flag.
    state.pick(QDate(2026, 3, 27), today);
    EXPECT_TRUE(state.cell(QDate(2026, 3, 27), today).endpoint);
    EXPECT_FALSE(state.cell(QDate(2026, 3, 27), today).inRange);
    const PickerState::Cell now = state.cell(today, today);
    EXPECT_TRUE(now.isToday);
    EXPECT_TRUE(now.enabled);
    EXPECT_FALSE(state.cell(today.addDays(1), today).enabled);
}

TEST(PickerState, ArrowsStopAtTheEarliestMonthAndTheCurrentOne) {
    const QDate today(2027, 3, 15);
    PickerState state = empty(today);
    EXPECT_FALSE(state.canStepForward(today));
    EXPECT_FALSE(state.step(1, today));
    EXPECT_TRUE(state.canStepBack(today));
    int steps = 0;
    while (state.step(-1, today))
        ++steps;
    // Twelve months back is March 2026, which begins before the earliest day (17 March).
    EXPECT_EQ(steps, 12);
    EXPECT_EQ(state.month(), QDate(2026, 3, 1));
    EXPECT_FALSE(state.canStepBack(today));
    EXPECT_FALSE(state.cell(QDate(2026, 3, 16), today).enabled);
    EXPECT_TRUE(state.cell(QDate(2026, 3, 17), today).enabled);
    EXPECT_TRUE(state.step(1, today));
    EXPECT_EQ(state.month(), QDate(2026, 4, 1));

    // From 1 January 2026 nothing earlier is offered.
    PickerState first = empty(QDate(2026, 1, 10));
    EXPECT_FALSE(first.canStepBack(QDate(2026, 1, 10)));
}

} // namespace
