/*
 * Checks how ProductSpendChart turns spend reads into one value per charted date and then into the
 * groups of a chart. A source's products select the series, and daily places their points on the
 * dates. The model pickers decide which models deserve a read of their own, and history sets those
 * reads against the source total, adding a group for the rest or falling back to the total alone.
 * The last test covers the availability answer that decides whether grouping is hidden.
 */
#include "usage/ProductSpendChart.h"

#include "cli/Wire.h"
#include "usage/AISpendAvailability.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using Points = std::vector<std::pair<QString, double>>;
// Position matters: the results hold one value per date in this order, so index 0 is the 10th and
// index 6 the 16th.
const std::vector<QString> week{"2025-03-10", "2025-03-11", "2025-03-12", "2025-03-13",
                                "2025-03-14", "2025-03-15", "2025-03-16"};
// The same days as a set, for the argument that says which days' spend may count. It must stay
// below week, since constants in one file are initialised in the order they are written.
const QSet<QString> weekSpend(week.begin(), week.end());

AISpend::Series series(std::optional<QString> product, const Points& points,
                       std::optional<QString> key = std::nullopt) {
    AISpend::Series s;
    s.product = std::move(product);
    s.corvaneApiKeyId = std::move(key);
    // The points are optional, so the list has to exist before the loop pushes into it. A series
    // without points therefore has an empty list, not a missing one.
    s.points.emplace();
    // Points carry a full timestamp while the chart dates are bare days, so the tests also rely on
    // 2025-03-10T00:00:00Z being matched to 2025-03-10.
    for (const auto& [day, cost] : points)
        s.points->push_back({day + "T00:00:00Z", Amount{cost}});
    return s;
}

AISpend spend(std::vector<AISpend::Series> all, std::optional<bool> available = true) {
    AISpend read;
    read.available = available;
    read.series = std::move(all);
    return read;
}

AISpend lumeth(const Points& points) {
    return spend({series("lumeth", points)});
}

TEST(ProductSpendChart, DailyKeepsOnlyTheSourcesOwnPositiveSpend) {
    const double inf = std::numeric_limits<double>::infinity();
    // On the 10th the costs are 1, 8, 16 and 32, plus 64 on a point without a day. Just the 1 may
    // count, and as the numbers are powers of two, a wrong sum shows which series slipped in: 9
    // would mean the keyed one. The 12th gets -2 and infinity and must still read 0. "Lumeth" and
    // "lumeth" both match, so letter case does not matter here.
    AISpend read = spend({
        series("Lumeth", {{"2025-03-10", 1}, {"2025-03-11", 0}, {"2025-03-12", -2}}),
        series("lumeth", {{"2025-03-12", inf}, {"2025-03-13", 4}}),
        series("lumeth", {{"2025-03-10", 8}}, "key-1"), // went through the service
        series(std::nullopt, {{"2025-03-10", 16}}),
        series("other", {{"2025-03-10", 32}}),
    });
    // The helper writes a day on every point, so the one without a day is added by hand.
    read.series->front().points->push_back({std::nullopt, Amount{64}});
    const QSet<QString> ids = ProductSpendChart::products("lumeth");
    EXPECT_EQ(ProductSpendChart::daily(read, ids, week, weekSpend),
              (std::vector<double>{1, 0, 0, 4, 0, 0, 0}));

    // A missing flag counts as unavailable, just like false. The result is still one zero per
    // date, not an empty list.
    for (std::optional<bool> available : {std::optional<bool>(false), std::optional<bool>()}) {
        AISpend off = read;
        off.available = available;
        EXPECT_EQ(ProductSpendChart::daily(off, ids, week, weekSpend), std::vector<double>(7, 0));
    }
    EXPECT_TRUE(ProductSpendChart::daily(read, ids, {}, weekSpend).empty());
}

TEST(ProductSpendChart, SpendDaysPastTheLastDateJoinTheLastDate) {
    // The 17th lies after the last charted date, so its 5 goes to index 6. The 9th lies before the
    // first one and its 7 is dropped, although it is a spend day too.
    AISpend read = lumeth({{"2025-03-17", 5}, {"2025-03-09", 7}});
    QSet<QString> spendDays = weekSpend;
    spendDays << "2025-03-17"
              << "2025-03-09";
    EXPECT_EQ(ProductSpendChart::daily(read, {"lumeth"}, week, spendDays),
              (std::vector<double>{0, 0, 0, 0, 0, 0, 5}));
    // With the 17th no longer among the spend days, nothing is moved to the last date.
    EXPECT_EQ(ProductSpendChart::daily(read, {"lumeth"}, week, weekSpend),
              std::vector<double>(7, 0));
}

TEST(ProductSpendChart, TheHostedServiceCountsAllItsProducts) {
    const QSet<QString> ids = ProductSpendChart::products("vistrel");
    EXPECT_EQ(ids, AISpend::FirstParties::vistrelProducts());
    // The id must match exactly to be widened to the hosted service's products; "Vistrel" with a
    // capital stands for itself alone.
    EXPECT_EQ(ProductSpendChart::products("Vistrel"), QSet<QString>{"Vistrel"});
}

TEST(ProductSpendChart, TopModelsAndModelsToRead) {
    // The amounts rise along the list, which shows that topModels keeps the given order and does
    // not sort. It skips zero and NaN and stops after five, so "f" is left out although it has the
    // largest amount.
    AISpend::Source source;
    source.id = "lumeth";
    for (auto [name, amount] :
         std::vector<std::pair<QString, double>>{{"a", 1},
                                                 {"zero", 0},
                                                 {"b", 2},
                                                 {"nan", std::numeric_limits<double>::quiet_NaN()},
                                                 {"c", 3},
                                                 {"d", 4},
                                                 {"e", 5},
                                                 {"f", 6}})
        source.models.push_back({name, amount, {}});
    EXPECT_EQ(ProductSpendChart::topModels(&source),
              (std::vector<QString>{"a", "b", "c", "d", "e"}));
    EXPECT_TRUE(ProductSpendChart::topModels(nullptr).empty());

    // Models are merged in order of first appearance: "e" is already there and is not repeated,
    // and "g" is added at the end. The source with the id "openai" adds nothing, so "h" must not
    // show up.
    AISpend::Source other = source;
    other.id = "vistrel";
    other.models = {{"e", 1, {}}, {"g", 1, {}}};
    AISpend::Source direct = source;
    direct.id = "openai";
    direct.models = {{"h", 1, {}}};
    EXPECT_EQ(ProductSpendChart::modelsToRead({source, direct, other}),
              (std::vector<QString>{"a", "b", "c", "d", "e", "g"}));
}

// Model i is named "m" plus i and has all its spend on the 10th, so each history case boils down
// to a single day's sums.
std::vector<ProductSpendChart::ModelRead> reads(const std::vector<double>& perModel) {
    std::vector<ProductSpendChart::ModelRead> all;
    for (std::size_t i = 0; i < perModel.size(); ++i)
        all.emplace_back("m" + QString::number(i), lumeth({{"2025-03-10", perModel[i]}}));
    return all;
}

QStringList ids(const UsageHistory& chart) {
    QStringList all;
    for (const auto& group : chart.groups)
        all << group.id;
    return all;
}

TEST(ProductSpendChart, HistoryFoldsModelsBeyondFourIntoTheRest) {
    struct Case {
        const char* name;
        std::vector<double> models;
        double total;
        QStringList lines;
        double other;
    };
    // In the first case the models sum to 15 of 15.01. The 0.01 left over needs a line, so only
    // four models keep theirs and m4 joins the rest: 1 + 0.01 = 1.01. With 15.004 the remainder is
    // too small to show, and all five models stay. Models that exceed the total, 12 against 10,
    // get no rest. A model without spend loses its line.
    const std::vector<Case> cases{
        {"five and a visible rest",
         {5, 4, 3, 2, 1},
         15.01,
         {"m0", "m1", "m2", "m3", "other"},
         1.01},
        {"five and a tiny rest", {5, 4, 3, 2, 1}, 15.004, {"m0", "m1", "m2", "m3", "m4"}, 0},
        {"models over the total", {5, 4, 3}, 10, {"m0", "m1", "m2"}, 0},
        {"sorted by spend", {1, 3, 2}, 7, {"m1", "m2", "m0", "other"}, 1},
        {"dropped without spend", {0, 2}, 2, {"m1"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UsageHistory chart =
            ProductSpendChart::history("lumeth", "Lumeth", lumeth({{"2025-03-10", c.total}}),
                                       reads(c.models), week, weekSpend, false);
        EXPECT_EQ(ids(chart), c.lines);
        // The rest, when there is one, comes last, even if it is larger than a model before it.
        // The comparison allows a small error because 15.01 has no exact binary form.
        if (chart.groups.back().isOther) {
            EXPECT_EQ(chart.groups.back().label, "Other models");
            EXPECT_NEAR(chart.groups.back().spend, c.other, 1e-9);
        }
        // This matters most for the case of 12 against 10, where a plain subtraction would give
        // -2.
        for (const auto& group : chart.groups)
            for (double v : group.spendByDay)
                EXPECT_GE(v, 0);
    }
}

TEST(ProductSpendChart, WithoutUsableModelsTheChartIsTheSourceTotal) {
    const AISpend total = lumeth({{"2025-03-10", 3}, {"2025-03-12", 1}});
    // No reads, an empty list of reads, and reads without any spend must all end in the same
    // chart.
    for (const auto& models : {std::optional<std::vector<ProductSpendChart::ModelRead>>(),
                               std::optional(std::vector<ProductSpendChart::ModelRead>{}),
                               std::optional(reads({0, 0}))}) {
        UsageHistory chart =
            ProductSpendChart::history("lumeth", "Lumeth", total, models, week, weekSpend, false);
        ASSERT_EQ(chart.groups.size(), 1u);
        EXPECT_EQ(chart.groups[0].id, "total");
        EXPECT_EQ(chart.groups[0].label, "Lumeth total");
        EXPECT_EQ(chart.mode, UsageHistory::Mode::line);
        EXPECT_EQ(chart.spendByDay, (std::vector<double>{3, 0, 1, 0, 0, 0, 0}));
    }
}

TEST(ProductSpendChart, ModeFollowsTheDaysWithSpend) {
    // Passing no model reads leaves the total as the only group, so the mode depends on nothing
    // but the points, the dates and the flag.
    auto mode = [](const Points& points, const std::vector<QString>& dates, bool single) {
        return ProductSpendChart::history("lumeth", "Lumeth", lumeth(points), std::nullopt, dates,
                                          weekSpend, single)
            .mode;
    };
    using Mode = UsageHistory::Mode;
    EXPECT_EQ(mode({}, week, false), Mode::empty);
    EXPECT_EQ(mode({{"2025-03-11", 2}}, week, false), Mode::single);
    EXPECT_EQ(mode({{"2025-03-11", 2}, {"2025-03-12", 1}}, week, false), Mode::line);
    // The flag forces the single mode even though two days have spend, which would otherwise make
    // a line.
    EXPECT_EQ(mode({{"2025-03-11", 2}, {"2025-03-12", 1}}, week, true), Mode::single);
    EXPECT_EQ(mode({{"2025-03-11", 2}}, {"2025-03-11"}, false), Mode::single);
}

TEST(ProductSpendChart, AvailabilityHidesGroupingOnlyForLastingReasons) {
    struct Case {
        const char* json;
        bool hides;
    };
    // Grouping is hidden only if available is explicitly false and the reason is one of the first
    // three. A timeout may pass, so it hides nothing, and a reason alone, without the flag, does
    // not count either.
    for (const Case& c : std::vector<Case>{
             {R"({"available":false,"reason":"unsupported"})", true},
             {R"({"available":false,"reason":"feature_disabled"})", true},
             {R"({"available":false,"reason":"access_denied"})", true},
             {R"({"available":false,"reason":"timeout"})", false},
             {R"({"available":false})", false},
             {R"({"reason":"unsupported"})", false},
             {R"({"available":true,"reason":"unsupported"})", false},
         }) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(Wire::decode<AISpendAvailability>(c.json).hidesGrouping(), c.hides);
    }
    // A field of the wrong type is an error; it is not treated like a missing one.
    EXPECT_THROW(Wire::decode<AISpendAvailability>(R"({"available":"no"})"), Wire::DecodeError);
}

} // namespace
