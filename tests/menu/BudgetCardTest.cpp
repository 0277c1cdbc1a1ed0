/*
 * Builds budget cards from fixed limits, history ranges and instants and compares their text,
 * fractions and rows with expected ones. The tests of whole cards go through build, which makes
 * the BudgetFigure first and hands it to BudgetCard::make with the same limit, range, pending
 * amount, moment and calendar. The tests of pace, limitLabel and span call those directly. A limit
 * carries its own spend beside that of the viewed range, and several tests give the two different
 * numbers to show which one is counted.
 */
#include "menu/usage/BudgetCard.h"

#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using Row = BudgetCard::Row;
using Kind = BudgetCard::Row::Kind;

const QLocale us(QLocale::English, QLocale::UnitedStates);

Calendar zone(const char* id) {
    Calendar c;
    c.timeZone = QTimeZone(id);
    c.locale = us;
    return c;
}

const Calendar utc = zone("UTC");
const Calendar losAngeles = zone("America/Los_Angeles");

// Instants are UTC and default to noon, so at(6, 20) lies 19.5 days into June; the projected
// amounts below depend on that half day.
QDateTime at(int month, int day, int hour = 12, int minute = 0) {
    return QDateTime(QDate(2025, month, day), QTime(hour, minute), QTimeZone::utc());
}

// A null interval leaves the field at its default, which LabelsAndSpans uses for the plain "Limit"
// label.
SpendProgress limitOf(double spent, double amount, const char* interval = "monthly") {
    SpendProgress limit;
    limit.spent = spent;
    limit.amount = amount;
    if (interval)
        limit.interval = QString::fromLatin1(interval);
    return limit;
}

struct Built {
    BudgetFigure figure;
    BudgetCard card;
};

// spent is the spend of the viewed range, while limit.spent is what the limit has counted in its
// own period; the range decides which of the two the figure uses.
Built build(const SpendProgress& limit, const HistoryRange& range, double spent, double pending,
            const QDateTime& now, const Calendar& calendar = utc) {
    const auto figure = BudgetFigure::make(limit, range, spent, pending, now, calendar, us);
    EXPECT_TRUE(figure);
    return {*figure, BudgetCard::make(limit, *figure, pending, range, now, calendar, us)};
}

Row value(const char* label, const char* text, bool warning = false) {
    return {Kind::Value, label, text, warning, std::nullopt};
}
Row title(const char* label, const char* detail) {
    return {Kind::Title, label, detail, false, std::nullopt};
}
Row spent(const char* text, bool warning = false) {
    return {Kind::Spent, "Spent", text, warning, std::nullopt};
}
const Row separator{Kind::Separator, {}, {}, false, std::nullopt};

TEST(BudgetCard, TheCurrentMonthAgainstItsLimit) {
    // The month is the limit's own period, so its 420 counts and the range's 999 must not show up.
    const auto [figure, card] = build(limitOf(420, 1000), HistoryRange::month(), 999, 0, at(6, 20));
    EXPECT_EQ(figure.value, "42%");
    EXPECT_EQ(figure.detail, "$580 left");
    EXPECT_EQ(card.title, "Limit");
    EXPECT_FALSE(card.badge);
    EXPECT_FALSE(card.over);
    EXPECT_FALSE(card.pendingFraction);
    EXPECT_DOUBLE_EQ(card.settledFraction, 0.42);
    EXPECT_EQ(card.dates, "Jun 1\u201330");
    EXPECT_EQ(card.amounts, "$420 / $1,000");
    // 420 in 19.5 days is ~646 over the 30; the limit is not reached in June.
    const std::vector<Row> rows{value("Limit", "$1,000"),
                                spent("$420"),
                                value("Left", "$580"),
                                separator,
                                value("At this pace", "~$646.15"),
                                value("Resets", "Jul 1")};
    EXPECT_EQ(card.rows, rows);
}

TEST(BudgetCard, LastMonthIsEnforcedWithoutPace) {
    // In July the limit's 420 is no longer June's spend, so June is judged by the range's 250.25,
    // which leaves 1000 - 250.25 = 749.75. A finished month has neither a pace nor a reset row.
    const auto [figure, card] =
        build(limitOf(420, 1000), HistoryRange::lastMonth(), 250.25, 12, at(7, 9));
    EXPECT_TRUE(figure.enforced);
    EXPECT_EQ(figure.detail, "$749.75 under");
    EXPECT_EQ(card.dates, "Jun 1\u201330");
    EXPECT_EQ(card.amounts, "$250.25 / $1,000");
    const std::vector<Row> rows{value("Limit", "$1,000"), spent("$250.25"),
                                value("Left", "$749.75")};
    EXPECT_EQ(card.rows, rows);
}

TEST(BudgetCard, OtherWindowsGetAProratedTarget) {
    // Fourteen days are not the limit's period, so 3000 is prorated: 3000 * 14 / 30 = 1400. The
    // range's 700 counts against that target, while the limit's 1500 keeps its own section, with a
    // pace of 1500 / 19.5 * 30, about 2308.
    const auto [figure, card] =
        build(limitOf(1500, 3000), HistoryRange::recent(14), 700, 0, at(6, 20));
    EXPECT_FALSE(figure.enforced);
    EXPECT_DOUBLE_EQ(figure.share, 1400);
    EXPECT_EQ(card.amounts, "$700 / ~$1,400");
    const std::vector<Row> rows{
        title("Monthly limit", "Jun 1\u201330"),
        value("Limit", "$3,000"),
        spent("$1,500"),
        value("At this pace", "~$2,308"),
        value("Resets", "Jul 1"),
        separator,
        title("Target", "Jun 7\u201320"),
        value("Target", "~$1,400"),
        value("Spent", "$700"),
        value("Left", "$700"),
        {Kind::Note, "The monthly limit split evenly by day", {}, false, std::nullopt},
    };
    EXPECT_EQ(card.rows, rows);
}

TEST(BudgetCard, OverTheLimitOrTheTargetWarns) {
    const auto enforced = build(limitOf(1234.5, 1000), HistoryRange::month(), 0, 0, at(6, 20));
    // 1234.5 of 1000 is 123.45%, shown without decimals. The bar's fraction stops at 1 although
    // the share is larger.
    EXPECT_EQ(enforced.card.value, "123%");
    EXPECT_TRUE(enforced.card.over);
    EXPECT_EQ(enforced.card.settledFraction, 1);
    EXPECT_EQ(enforced.card.rows[2], value("Over", "$234.50", true));
    EXPECT_EQ(enforced.card.rows[4], value("Reaches limit", "Reached", true));

    const auto target = build(limitOf(3200, 3000), HistoryRange::recent(14), 1500, 0, at(6, 20));
    EXPECT_TRUE(target.card.over);
    // With a target the rows open with a title, so the spend sits at index 2 rather than 1.
    EXPECT_EQ(target.card.rows[2], spent("$3,200", true));
    EXPECT_EQ(target.card.rows.back().kind, Kind::Note);
    // The closing note puts the target's balance second to last: 1500 - 3000 * 14 / 30 = 100 over.
    EXPECT_EQ(target.card.rows[target.card.rows.size() - 2], value("Over target", "$100", true));
}

TEST(BudgetCard, SpendStillSyncingFromADollarUp) {
    const auto small = build(limitOf(420, 1000), HistoryRange::month(), 0, 0.99, at(6, 20));
    EXPECT_FALSE(small.card.pendingFraction);
    EXPECT_FALSE(small.card.rows[1].syncNote);

    const auto large = build(limitOf(420, 1000), HistoryRange::month(), 0, 20, at(6, 20));
    ASSERT_TRUE(large.card.pendingFraction);
    // The pending fraction runs from the start of the bar and includes the settled part: 420 /
    // 1000 = 0.42, of which 400 / 1000 is settled and 20 is still syncing.
    EXPECT_DOUBLE_EQ(*large.card.pendingFraction, 0.42);
    EXPECT_DOUBLE_EQ(large.card.settledFraction, 0.4);
    EXPECT_EQ(large.card.rows[1].syncNote, "Includes ~$20 syncing from Corvane");
}

TEST(BudgetCard, TitleBadgeZeroShareAndToday) {
    SpendProgress named = limitOf(5, 50, "daily");
    named.name = QStringLiteral("Team cap");
    named.blocks = true;
    auto today = build(named, HistoryRange::today(), 5, 0, at(6, 20));
    EXPECT_EQ(today.card.title, "Team cap");
    EXPECT_EQ(today.card.badge, "Hard limit");
    EXPECT_EQ(today.card.dates, "Today, Jun 20");
    // An explicit false gives a badge too; the limit in the first test, whose blocks is left
    // alone, has none.
    named.blocks = false;
    EXPECT_EQ(build(named, HistoryRange::today(), 5, 0, at(6, 20)).card.badge, "Soft limit");

    // A zero limit gives a zero target, so no percentage can be formed: the value is a dash and
    // the bar stays empty despite the 5 spent.
    const auto zero = build(limitOf(0, 0), HistoryRange::recent(14), 5, 0, at(6, 20));
    EXPECT_EQ(zero.figure.value, "\u2014");
    EXPECT_EQ(zero.figure.detail, "$0 limit");
    EXPECT_EQ(zero.card.settledFraction, 0);
}

TEST(BudgetCard, Pace) {
    const LimitPeriod::Interval june{at(6, 1, 0), at(7, 1, 0)};
    struct Case {
        const char* name;
        double spent;
        QDateTime now;
        BudgetCard::Pace expected;
    };
    const Case cases[] = {
        {"spent equals the limit", 1000, at(6, 20), {std::nullopt, "Reached"}},
        {"nothing spent", 0, at(6, 20), {}},
        {"59 minutes into the period", 10, at(6, 1, 0, 59), {}},
        // Half the limit at half the period reaches it exactly at the end: no date.
        {"reaching at the end", 500, at(6, 16, 0), {1000, std::nullopt}},
        // 500 in 10 days and 15 minutes reaches 1,000 at 00:30 UTC on the 21st.
        {"reaching at 00:30 UTC", 500, at(6, 11, 0, 15), {500 * 30 / (10 + 0.25 / 24), "~Jun 21"}},
    };
    // With the local zone away from UTC, a date taken from the system zone shows up as wrong:
    // 00:30 UTC on the 21st is 17:30 on the 20th in Los Angeles.
    TestEnvironment::pinTimeZone("America/Los_Angeles");
    for (const Case& c : cases) {
        const BudgetCard::Pace pace = BudgetCard::pace(limitOf(c.spent, 1000), june, c.now, us);
        EXPECT_EQ(pace.reaches, c.expected.reaches) << c.name;
        ASSERT_EQ(pace.projected.has_value(), c.expected.projected.has_value()) << c.name;
        if (pace.projected) {
            EXPECT_NEAR(*pace.projected, *c.expected.projected, 1e-6) << c.name;
        }
    }
    // One cent short of the limit projects once the first hour is over.
    EXPECT_TRUE(BudgetCard::pace(limitOf(999.99, 1000), june, at(6, 1, 1, 0), us).projected);
}

TEST(BudgetCard, LabelsAndSpans) {
    EXPECT_EQ(BudgetCard::limitLabel(limitOf(0, 1, "weekly")), "Weekly limit");
    EXPECT_EQ(BudgetCard::limitLabel(limitOf(0, 1, nullptr)), "Limit");
    const QDateTime now = at(6, 20);
    EXPECT_EQ(BudgetCard::span(at(6, 3, 0), at(6, 9, 0), utc, now), "Jun 3\u20139");
    EXPECT_EQ(BudgetCard::span(at(5, 28, 0), at(6, 3, 0), utc, now), "May 28 \u2013 Jun 3");
    EXPECT_EQ(BudgetCard::span(at(6, 3, 0), at(6, 3, 0), utc, now), "Jun 3");
    EXPECT_EQ(BudgetCard::span(at(6, 20, 0), at(6, 20, 23), utc, now), "Today, Jun 20");
    // The day of an instant is the calendar's: 02:00 UTC is still the 19th in Los Angeles,
    // the day before today there.
    EXPECT_EQ(BudgetCard::span(at(6, 20, 2), at(6, 20, 2), losAngeles, now), "Jun 19");
}

// Early evening in Los Angeles on the last day of June is already July in UTC, where the limit's
// spend starts again: the local month shows its own spend, without the UTC period's dates.
TEST(BudgetCard, ALocalMonthThatIsNotTheLimitsPeriodCountsItsOwnSpend) {
    const QDateTime evening = at(7, 1, 3);
    // It is 20:00 on June 30 in Los Angeles. The range's 900 counts instead of the limit's 5, and
    // the pending 20 is left out, so 100 remains.
    const auto local = build(limitOf(5, 1000), HistoryRange::month(), 900, 20, evening, losAngeles);
    EXPECT_TRUE(local.figure.enforced);
    EXPECT_EQ(local.figure.used, 900);
    EXPECT_EQ(local.figure.pendingSync, 0);
    EXPECT_EQ(local.figure.detail, "$100 left");
    EXPECT_EQ(local.card.dates, "Jun 1\u201330");
    EXPECT_EQ(local.card.rows.size(), 3u);

    // In UTC the same moment is the limit's own July.
    const auto july = build(limitOf(5, 1000), HistoryRange::month(), 900, 20, evening, utc);
    EXPECT_EQ(july.figure.used, 5);
    EXPECT_EQ(july.figure.pendingSync, 20);
    EXPECT_EQ(july.card.dates, "Jul 1\u201331");

    // Earlier that day both calendars are in June.
    const auto noon =
        build(limitOf(850, 1000), HistoryRange::month(), 900, 0, at(6, 30, 19), losAngeles);
    // Local June starts seven hours after the UTC one, yet the two still match, so the limit's 850
    // counts and not the range's 900.
    EXPECT_EQ(noon.figure.used, 850);
    EXPECT_EQ(noon.card.dates, "Jun 1\u201330");
}

} // namespace
