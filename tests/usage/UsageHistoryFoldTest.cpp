/*
 * Checks how UsageHistory turns a list of lines into the groups of a chart. Day values are cleaned
 * first, lines without any value are dropped, and the rest are sorted; when more than five remain,
 * or one is marked for it, the surplus is folded into an "Other" group. The number of dates sets
 * the length of the day vectors and helps to choose the mode. The last test covers what a finished
 * group offers: its colours, its short label and its place in a ranking.
 */
#include "HistoryIds.h"
#include "usage/SpendPalette.h"
#include "usage/UsageHistory.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

const std::vector<QString> twoDays{"2025-01-01", "2025-01-02"};

// Spreads the spend evenly over two days, matching twoDays, so a folded sum can be checked by day
// as well as in total. Tokens are set only as a total. With another number of dates the day values
// of this line no longer fit.
GroupedLine line(const char* id, double spend, double tokens = 0, bool pinned = false,
                 bool alwaysOther = false) {
    GroupedLine l = GroupedLine::empty(id, QString(id).toUpper(), 2, pinned);
    l.spend = spend;
    l.tokens = tokens;
    l.spendByDay = {spend / 2, spend / 2};
    l.alwaysOther = alwaysOther;
    return l;
}

TEST(UsageHistoryFold, ChoosesNamedLines) {
    // The groups are the expected ids in chart order, and the members are the ids folded into
    // Other, also in order.
    struct Case {
        const char* name;
        std::vector<GroupedLine> lines;
        Ids groups;
        Ids members;
    };
    // Up to five lines are all named. Once something has to fold, Other takes the fifth place and
    // four names remain, so an always-other line costs "e" its place in the second case. Pinned
    // lines get the names first, ahead of larger ones: "p" and "q" displace "c" and "d". With five
    // pinned lines the smallest of them folds too, along with the unpinned "f" and "g" although
    // these are the largest.
    const Case cases[] = {
        {"five lines all named",
         {line("a", 5), line("b", 4), line("c", 3), line("d", 2), line("e", 1)},
         {"a", "b", "c", "d", "e"},
         {}},
        {"five plus an always-other line",
         {line("a", 5), line("b", 4), line("c", 3), line("d", 2), line("e", 1),
          line("z", 9, 0, false, true)},
         {"a", "b", "c", "d", "x:other"},
         {"z", "e"}},
        {"four plus an always-other line",
         {line("a", 5), line("b", 4), line("z", 0.5, 0, false, true), line("c", 3), line("d", 2)},
         {"a", "b", "c", "d", "x:other"},
         {"z"}},
        {"two small pinned lines",
         {line("a", 6), line("b", 5), line("c", 4), line("d", 3), line("p", 2, 0, true),
          line("q", 1, 0, true)},
         {"a", "b", "p", "q", "x:other"},
         {"c", "d"}},
        {"five pinned of seven",
         {line("a", 7, 0, true), line("b", 6, 0, true), line("c", 5, 0, true),
          line("d", 4, 0, true), line("e", 3, 0, true), line("f", 10), line("g", 9)},
         {"a", "b", "c", "d", "x:other"},
         {"f", "g", "e"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument is the id given to the Other group, which the caller picks to keep it
        // apart from the ids of the lines.
        const UsageHistory history(c.lines, twoDays, false, "x:other");
        EXPECT_EQ(ids(history.groups), c.groups);
        EXPECT_EQ(memberIds(history), c.members);
        // A rank is simply the position in the list, and Other has one as well.
        for (std::size_t i = 0; i < history.groups.size(); ++i)
            EXPECT_EQ(history.groups[i].rank, int(i));
    }
}

TEST(UsageHistoryFold, OtherGroupSumsTheFoldedLines) {
    // Six lines leave four names, so "e" and "f" fold: spend 1 + 0.5, tokens 10 + 5, and half of
    // the 1.5 on each day.
    const UsageHistory history({line("a", 5, 50), line("b", 4), line("c", 3), line("d", 2),
                                line("e", 1, 10), line("f", 0.5, 5)},
                               twoDays, false, "model:other");
    ASSERT_EQ(history.groups.size(), 5u);
    const auto& other = history.groups.back();
    EXPECT_TRUE(other.isOther);
    EXPECT_EQ(other.label, "Other");
    EXPECT_EQ(other.rank, 4);
    EXPECT_DOUBLE_EQ(other.spend, 1.5);
    EXPECT_DOUBLE_EQ(other.tokens, 15);
    EXPECT_EQ(other.spendByDay, (std::vector<double>{0.75, 0.75}));
    // Other has no colour of its own set, so it is coloured through its rank or its role.
    EXPECT_EQ(other.colorHex, std::nullopt);
    // The totals by day cover all the lines, folded or not: 15.5 in spend, half of it on each day.
    EXPECT_EQ(history.spendByDay, (std::vector<double>{7.75, 7.75}));
    EXPECT_EQ(history.mode, UsageHistory::Mode::line);
}

TEST(UsageHistoryFold, CleansDayValuesAndDropsEmptyLines) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Negative and non-finite day values become 0. That leaves this line with nothing in its days
    // or totals, so it is dropped.
    GroupedLine junk = GroupedLine::empty("junk", "Junk", 2);
    junk.spendByDay = {-1, nan};
    junk.tokensByDay = {-std::numeric_limits<double>::infinity(), 0};
    // One positive day is enough to keep a line even though its total is zero. The unusable day
    // next to it becomes 0.
    GroupedLine dayOnly = GroupedLine::empty("day", "Day", 2);
    dayOnly.spendByDay = {nan, 3};
    const UsageHistory history({junk, dayOnly}, twoDays, false, "o");
    EXPECT_EQ(ids(history.groups), Ids{"day"});
    EXPECT_EQ(history.groups[0].spendByDay, (std::vector<double>{0, 3}));
    // Totals of zero mean nothing to show even with a positive day.
    EXPECT_EQ(history.mode, UsageHistory::Mode::empty);
}

// Spend comes first, then tokens, both from high to low, then the label. All four spend 2, so "t"
// leads with its 9 tokens and "b" goes last by its label. The sort has to be stable for the two
// lines labelled "A".
TEST(UsageHistoryFold, OrdersBySpendTokensThenLabel) {
    GroupedLine b = line("b", 2, 1);
    GroupedLine a = line("a", 2, 1);
    GroupedLine first = line("first", 2, 1);
    first.label = "A"; // same label as a: keeps input order
    const UsageHistory history({b, line("t", 2, 9), a, first}, twoDays, false, "o");
    EXPECT_EQ(ids(history.groups), (Ids{"t", "a", "first", "b"}));
}

TEST(UsageHistoryFold, DaysAndModes) {
    // Three day values cannot be matched to two dates, so they are replaced by zeros instead of
    // being cut. The total of 4 is kept.
    GroupedLine misfit = line("m", 4);
    misfit.spendByDay = {1, 2, 3};
    const UsageHistory sized({misfit, line("a", 2)}, twoDays, false, "o");
    EXPECT_EQ(sized.groups[0].spendByDay, (std::vector<double>{0, 0}));
    EXPECT_EQ(sized.groups[0].spend, 4);
    EXPECT_EQ(sized.mode, UsageHistory::Mode::line);

    // One date cannot make a line, so the dates and the day values are all cleared and only the
    // totals are shown.
    const UsageHistory oneDate({line("a", 2)}, {"2025-01-01"}, false, "o");
    EXPECT_TRUE(oneDate.dates.empty());
    EXPECT_TRUE(oneDate.spendByDay.empty());
    EXPECT_TRUE(oneDate.groups[0].spendByDay.empty());
    EXPECT_EQ(oneDate.mode, UsageHistory::Mode::single);

    // The third argument forces the single mode even though there are two dates to draw.
    EXPECT_EQ(UsageHistory({line("a", 2)}, twoDays, true, "o").mode, UsageHistory::Mode::single);

    // Without lines the totals by day still have one zero per date, so the vectors keep matching
    // the dates.
    const UsageHistory none({}, twoDays, false, "o");
    EXPECT_TRUE(none.groups.empty());
    EXPECT_EQ(none.spendByDay, (std::vector<double>{0, 0}));
    EXPECT_EQ(none.mode, UsageHistory::Mode::empty);
}

TEST(UsageHistoryGroup, ColoursShortLabelsAndRanking) {
    UsageHistory::Group g;
    // A rank beyond the palette takes its last ranked colour, and a negative rank takes the colour
    // of Other.
    g.rank = 7;
    EXPECT_EQ(g.fillHex(), SpendPalette::ranked[4]);
    EXPECT_EQ(g.lineHex(), SpendPalette::lines[4]);
    g.rank = -1;
    EXPECT_EQ(g.fillHex(), SpendPalette::other);
    // A colour set on the group wins over the rank, for the fill as well as the line.
    g.colorHex = 0xe4f222;
    EXPECT_EQ(g.fillHex(), 0xe4f222u);
    EXPECT_EQ(g.lineHex(), 0xe4f222u);
    // The palette itself does not clamp: index 5 is past the ranked colours and gives the colour
    // of Other, where a group's rank of 7 gave the last ranked one.
    EXPECT_EQ(SpendPalette::hex(5), SpendPalette::other);
    EXPECT_EQ(SpendPalette::hex(std::nullopt), SpendPalette::other);
    EXPECT_EQ(SpendPalette::hex(0), 0x7fa2f0u);

    // The leading brand word is dropped unless a number follows it, a final "Sol" is dropped, and
    // "DeepSeek" is cut to "DS". Two of the rules can apply to one label, as in the last pair.
    const std::pair<const char*, const char*> labels[] = {{"Claude Opus 4", "Opus 4"},
                                                          {"Claude 3 Haiku", "Claude 3 Haiku"},
                                                          {"Kestrel Sol", "Kestrel"},
                                                          {"DeepSeek V3", "DS V3"},
                                                          {"Claude Sonnet 4 Sol", "Sonnet 4"}};
    for (const auto& [label, expected] : labels) {
        g.label = label;
        EXPECT_EQ(g.shortLabel(), expected);
    }

    // The groups are assigned directly, past the constructor, so ranked() is tested without any
    // folding or sorting before it.
    UsageHistory history;
    const auto group = [](const char* id, bool isOther, double spend, double tokens) {
        UsageHistory::Group made;
        made.id = id;
        made.isOther = isOther;
        made.spend = spend;
        made.tokens = tokens;
        return made;
    };
    const auto other = group("o", true, 9, 9);
    const auto spendOnly = group("s", false, 5, 0);
    const auto big = group("b", false, 7, 3);
    history.groups = {other, spendOnly, big};
    // Other stays last although its 9 is the largest value.
    EXPECT_EQ(ids(history.ranked(HistoryMetric::cost)), (Ids{"b", "s", "o"}));
    // A group with no tokens is left out of the token ranking, so "s" is missing here.
    EXPECT_EQ(ids(history.ranked(HistoryMetric::tokens)), (Ids{"b", "o"}));
}

} // namespace
