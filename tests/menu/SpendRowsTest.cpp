/*
 * Checks the texts and figures of the spend rows: the detail, amount and token lines of one
 * source, then the names, icon tiles and total of the group that gathers several rows. The
 * functions under test are called directly with small values built in the test, so no panel or
 * window is needed. Expected texts are in US English, which is why the fixture pins the locale
 * before a test runs. The larger tests walk a table of cases and attach the input to the failure
 * message.
 */
#include "menu/panel/OtherHarnesses.h"
#include "menu/panel/SourceRow.h"
#include "support/TestEnvironment.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Uses the id as the display name too, and leaves the other fields at their defaults. Tokens
// default to 0, so a case about money need not mention them.
AISpend::Source source(const char* id, double amount, std::vector<AISpend::Source::Part> models,
                       double tokens = 0) {
    AISpend::Source s;
    s.id = id;
    s.name = id;
    s.amount = amount;
    s.models = std::move(models);
    s.tokens = tokens;
    return s;
}

struct SpendRows : ::testing::Test {
    void SetUp() override { TestEnvironment::pinLocale("en_US"); }
};

// The largest model is not always the one named: unclassified spend of 2 is passed over for GPT-4o
// with 1. When unclassified is all there is, the amount decides. 0.005 still rounds to a cent and
// gives "No model detail", while 0.004 and a NaN amount count as no usage.
TEST_F(SpendRows, TheDetailLineNamesTheMainModelOrSaysWhyNot) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        AISpend::Source source;
        const char* detail;
    } cases[] = {
        // The untagged API source reads the same whatever its models.
        {source("corvane-rest", 3, {{"gpt-4o", 3, {}}}), "Untagged requests and other keys"},
        {source("openai", 3, {{"unclassified", 2, {}}, {"gpt-4o", 1, {}}}), "GPT-4o"},
        {source("openai", 0.005, {{"unclassified", 0.005, {}}}), "No model detail"},
        {source("openai", 0.004, {{"unclassified", 0.004, {}}}), "No usage"},
        {source("openai", nan, {}), "No usage"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SourceRow::detail(c.source, {}), c.detail) << c.source.amount;
}

// A loading amount reads "$0.00" rather than an empty text, so the row keeps its figure. An
// infinite amount becomes "Unavailable" instead of being formatted, and a token count of 0.4,
// which is less than one token, gives an empty text.
TEST_F(SpendRows, TheFiguresKeepTheirPlaceWhileLoading) {
    const AISpend::Source openai = source("openai", 12.5, {}, 12'500);
    EXPECT_EQ(SourceRow::amount(openai, false), "$12.50");
    EXPECT_EQ(SourceRow::amount(openai, true), "$0.00");
    EXPECT_EQ(SourceRow::amount(source("x", std::numeric_limits<double>::infinity(), {}), false),
              "Unavailable");
    EXPECT_EQ(SourceRow::tokens(openai), "12.5K tokens");
    EXPECT_EQ(SourceRow::tokens(source("x", 1, {}, 1)), "1 tokens");
    EXPECT_EQ(SourceRow::tokens(source("x", 1, {}, 0.4)), "");
}

TEST_F(SpendRows, TheOtherGroupNamesItsRowsAndStacksTheirTiles) {
    using Tile = OtherHarnesses::Tile;
    const std::vector<QString> names{"Codex",    "Cursor", "Pi",  "Hermes",
                                     "OpenCode", "Gemini", "Grok"};
    const struct {
        int rows;
        const char* names;
        // A tile lists its row index, its size and its offset from the centre, which is why the
        // offsets of a stack mirror each other. The grid cases leave out the last flag and take
        // its default.
        std::vector<Tile> tiles;
        bool grid;
        // Rows that get no tile in the grid: 5 rows show 3 tiles and leave 2, 7 rows leave 4. The
        // text counts differently, as it names two rows, so 5 rows read "and 3 more".
        int others;
    } cases[] = {
        {0, "", {}, false, 0},
        {1, "Codex", {{0, 22, 0, 0, false}}, false, 0},
        // The first row's tile is drawn last, on top.
        {2, "Codex and Cursor", {{1, 19, 4, 4, true}, {0, 19, -4, -4, true}}, false, 0},
        {3,
         "Codex, Cursor, and 1 more",
         {{2, 17, 6, 6, true}, {1, 17, 0, 0, true}, {0, 17, -6, -6, true}},
         false,
         0},
        // Four rows fill the grid; from five the last cell counts the others.
        {4,
         "Codex, Cursor, and 2 more",
         {{0, 12, -7.5, -7.5}, {1, 12, 7.5, -7.5}, {2, 12, -7.5, 7.5}, {3, 12, 7.5, 7.5}},
         true,
         0},
        {5,
         "Codex, Cursor, and 3 more",
         {{0, 12, -7.5, -7.5}, {1, 12, 7.5, -7.5}, {2, 12, -7.5, 7.5}},
         true,
         2},
        {7,
         "Codex, Cursor, and 5 more",
         {{0, 12, -7.5, -7.5}, {1, 12, 7.5, -7.5}, {2, 12, -7.5, 7.5}},
         true,
         4},
    };
    for (const auto& c : cases) {
        // Takes the first rows of the list, so a case may ask for at most the seven names above.
        const std::vector<QString> some(names.begin(), names.begin() + c.rows);
        EXPECT_EQ(OtherHarnesses::names(some), c.names) << c.rows;
        const OtherHarnesses::Stack stack = OtherHarnesses::stack(c.rows);
        EXPECT_EQ(stack.tiles, c.tiles) << c.rows;
        EXPECT_EQ(stack.grid, c.grid) << c.rows;
        EXPECT_EQ(stack.others, c.others) << c.rows;
    }
}

// A missing figure is skipped once loading is over (1.5 + 2 = 3.5), but while loading it hides the
// total, since the sum would still grow. A total under half a cent, or one with no figures at all,
// is absent rather than 0.
TEST_F(SpendRows, TheOtherGroupsTotalLeavesOutMissingFiguresAndHidesWhileLoading) {
    EXPECT_EQ(OtherHarnesses::total({1.5, std::nullopt, 2}, false), 3.5);
    EXPECT_EQ(OtherHarnesses::total({0.004}, false), std::nullopt);
    EXPECT_EQ(OtherHarnesses::total({40, std::nullopt}, true), std::nullopt) << "loading";
    // Loading with no gaps still shows the total. An absent total turns into 0 here and fails the
    // comparison, and the tolerant comparison allows for rounding in 0.11 + 0.06.
    EXPECT_DOUBLE_EQ(OtherHarnesses::total({0.11, 0.06}, true).value_or(0), 0.17)
        << "every row has its figure";
    EXPECT_EQ(OtherHarnesses::total({std::nullopt}, false), std::nullopt);
}

} // namespace
