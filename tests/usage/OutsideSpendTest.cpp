/*
 * Checks how AISpend tells spend that went through the service from spend billed outside it, and
 * how the outside part is gathered into sources. Small hand-built series drive the classification,
 * label, scaling and dropping cases, while a JSON fixture decoded through Wire drives the totals
 * and the source list. Amounts count just for the day strings that a call passes in. Order is part
 * of the contract, so the source list is read by index.
 */
#include "support/TestEnvironment.h"
#include "usage/AISpend.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using Series = AISpend::Series;
using Part = AISpend::Source::Part;

// A failed EXPECT_TRUE does not leave the function, so a file that does not open still reaches the
// decoder, as empty bytes. Each call decodes afresh, so no test sees another's changes.
AISpend fixture() {
    QFile file(TestEnvironment::fixture("usage/ai-spend-outside.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return Wire::decode<AISpend>(file.readAll().toStdString());
}

// A key marks a series as spend that went through the service. Leaving it out, as most callers do,
// makes the series a candidate for an outside source.
Series series(std::optional<QString> provider, std::optional<QString> product,
              std::optional<QString> key = std::nullopt,
              std::optional<QString> label = std::nullopt) {
    return Series{provider, product, key, label};
}

TEST(OutsideSpend, Classification) {
    // An id of nullopt means "not an outside source", whereas an empty id is a real source without
    // a name. A key rules a series out whatever its provider, and so does the provider PELM, in
    // any letter case, when there is no product. PELM with a product does count: "vistrel-cells"
    // folds into vistrel, while "other" gets the joined name "PELM · other" and the same text in
    // lower case as its id.
    const struct {
        Series series;
        std::optional<QString> id;
        QString name = {};
    } cases[] = {
        {series("OPENAI", "codex", "key"), std::nullopt},
        {series("ANTHROPIC", "vistrel", "key"), std::nullopt},
        {series("pElM", std::nullopt), std::nullopt},
        {series("PELM", "vistrel-cells"), "vistrel", "Vistrel"},
        {series("ANTHROPIC", "Vistrel"), "vistrel", "Vistrel"},
        {series(std::nullopt, "LUMETH"), "lumeth", "Lumeth"},
        {series("openai", "work"), "codex", "ChatGPT"},
        {series("OPENAI", "unknown"), "codex", "ChatGPT"},
        {series("PELM", "other"), "pelm · other", "PELM · other"},
        {series("Acme", std::nullopt, std::nullopt, "Acme Bot"), "acme bot", "Acme Bot"},
        {series(std::nullopt, std::nullopt), "", ""},
    };
    for (const auto& c : cases) {
        const auto outside = AISpend::outsideSource(c.series);
        // This must be an ASSERT: once both sides agree, the check for an empty result below also
        // guards the dereference of c.id.
        ASSERT_EQ(outside.has_value(), c.id.has_value()) << c.id.value_or("none").toStdString();
        if (!outside)
            continue;
        EXPECT_EQ(outside->id, *c.id);
        EXPECT_EQ(outside->name, c.name);
    }
    EXPECT_EQ(AISpend::outsideSource(series("PELM", "vistrel"))->firstParty,
              AISpend::FirstParty::vistrel);
    // The product cowork gets no source of its own; under ANTHROPIC it is counted with
    // claude-code.
    EXPECT_EQ(AISpend::outsideSource(series("ANTHROPIC", "cowork"))->direct->id, "claude-code");
}

TEST(OutsideSpend, LabelsOfSeriesAndProducts) {
    EXPECT_EQ(AISpend::seriesLabel(series("OPENAI", "codex")), "OPENAI · codex");
    EXPECT_EQ(AISpend::seriesLabel(series(std::nullopt, "codex")), "codex");
    // A label that is present but empty still wins over provider and product, so the result is ""
    // and not "OPENAI · codex".
    EXPECT_EQ(AISpend::seriesLabel(series("OPENAI", "codex", std::nullopt, "")), "");
    EXPECT_EQ(AISpend::seriesLabel(series(std::nullopt, std::nullopt)), "");
    // Underscores turn into spaces and just the first letter is raised, so "claude_code" gives
    // "Claude code" and not "Claude Code".
    EXPECT_EQ(AISpend::productLabel("claude_code"), "Claude code");
    EXPECT_EQ(AISpend::productLabel("sora_video"), "Sora video");
    EXPECT_EQ(AISpend::productLabel(""), "");
}

TEST(OutsideSpend, CorvaneTotalCountsOnlySpendThroughTheService) {
    const AISpend spend = fixture();
    // The two days give 7 and the seventh alone gives 2, so the sixth accounts for 5.
    EXPECT_DOUBLE_EQ(spend.corvaneTotal({"2025-03-06", "2025-03-07"}), 7);
    EXPECT_DOUBLE_EQ(spend.corvaneTotal({"2025-03-07"}), 2);
    // An empty list means no days at all, not "no filter".
    EXPECT_EQ(spend.corvaneTotal({}), 0);
    // The series are still in the copy; the flag alone must silence both the total and the source
    // list.
    AISpend off = spend;
    off.available = false;
    EXPECT_EQ(off.corvaneTotal({"2025-03-07"}), 0);
    EXPECT_TRUE(off.outsideCorvane({"2025-03-07"}).empty());
}

TEST(OutsideSpend, SourcesInOrderOfFirstSeries) {
    // The order is that of the series, not of the amounts: vistrel with 4 comes before ChatGPT
    // with 7.5.
    const auto sources = fixture().outsideCorvane({"2025-03-07"});
    ASSERT_EQ(sources.size(), 5u);

    const auto& vistrel = sources[0];
    EXPECT_EQ(vistrel.id, "vistrel");
    EXPECT_EQ(vistrel.tile, "vistrel");
    EXPECT_DOUBLE_EQ(vistrel.amount, 4);
    EXPECT_EQ(vistrel.parts, (std::vector<Part>{{"Snorvel", 1, {}}}));
    // The user's own sessions are kept apart from the parts, and the two add up to the source: 1
    // for Snorvel plus 3 of its own make 4.
    ASSERT_TRUE(vistrel.own);
    EXPECT_EQ(vistrel.own->name, "Your sessions");
    EXPECT_DOUBLE_EQ(vistrel.own->amount, 3);
    EXPECT_EQ(vistrel.own->models, (std::vector<Part>{{"claude-sonnet-4-5", 3, {}}}));
    EXPECT_EQ(vistrel.models, (std::vector<Part>{{"claude-sonnet-4-5", 3, {}}}));
    EXPECT_EQ(vistrel.tokens, 1000);
    EXPECT_FALSE(vistrel.modelsEstimated);

    const auto& chatgpt = sources[1];
    EXPECT_EQ(chatgpt.id, "codex");
    EXPECT_EQ(chatgpt.name, "ChatGPT");
    EXPECT_EQ(chatgpt.tile, "codex");
    EXPECT_DOUBLE_EQ(chatgpt.amount, 7.5);
    // Parts run from the largest amount down and together make the source's 7.5: 4 + 2 + 1 + 0.5.
    EXPECT_EQ(chatgpt.parts,
              (std::vector<Part>{
                  {"Codex", 4, {}}, {"Work", 2, {}}, {"Sora video", 1, {}}, {"Other", 0.5, {}}}));
    EXPECT_FALSE(chatgpt.own);

    const auto& cursor = sources[2];
    EXPECT_EQ(cursor.id, "cursor");
    EXPECT_TRUE(cursor.parts.empty());
    EXPECT_FALSE(cursor.own);

    const auto& acme = sources[3];
    EXPECT_EQ(acme.id, "acme · bot");
    EXPECT_EQ(acme.name, "Acme · Bot");
    // The tile is shorter than the id here: it holds the provider in lower case without the
    // product.
    EXPECT_EQ(acme.tile, "acme");

    const auto& nameless = sources[4];
    // Spend with neither provider nor product is kept under an empty id, so its 0.3 is not lost
    // from the list.
    EXPECT_EQ(nameless.id, "");
    EXPECT_EQ(nameless.tile, "");
    EXPECT_DOUBLE_EQ(nameless.amount, 0.3);
}

TEST(OutsideSpend, NoDaysKeepsEverySourceAtZero) {
    // Unlike an unavailable read, which lists nothing, an empty day list keeps the same five
    // sources and only empties their figures.
    const auto sources = fixture().outsideCorvane({});
    ASSERT_EQ(sources.size(), 5u);
    for (const auto& source : sources) {
        EXPECT_EQ(source.amount, 0) << source.id.toStdString();
        EXPECT_TRUE(source.parts.empty());
        EXPECT_FALSE(source.own);
        EXPECT_TRUE(source.models.empty());
        EXPECT_EQ(source.tokens, 0);
    }
}

TEST(OutsideSpend, ModelsScaleDownToTheAskedDays) {
    // Builds one series whose two points add up to the total, with inWindow on the asked day and
    // the rest outside it. The first two models split the total 75 to 25; the nameless one and the
    // free one are there to be left out. The source is returned by value, so it outlives the local
    // spend.
    const auto spendWith = [](double inWindow, double total) {
        AISpend spend;
        spend.available = true;
        Series one = series("ANTHROPIC", "claude_code");
        one.totalCostUsd = Amount{total};
        one.points = std::vector<Series::Point>{{"2025-03-07", Amount{inWindow}},
                                                {"2025-03-01", Amount{total - inWindow}}};
        one.modelBreakdown = std::vector<Series::Model>{
            {"Opus", std::nullopt, Amount{total * 0.75}, Amount{100.0}},
            {std::nullopt, "haiku", Amount{total * 0.25}, std::nullopt, Amount{20.0}},
            {std::nullopt, std::nullopt, Amount{1.0}},
            {"free", std::nullopt, Amount{0.0}}};
        spend.series = std::vector<Series>{one};
        return spend.outsideCorvane({"2025-03-07"}).at(0);
    };
    // The asked day holds 4 of 10, so everything known just for the whole series is multiplied by
    // 0.4. Opus goes from 7.5 to 3, haiku from 2.5 to 1, and the 100 + 20 tokens become 48.
    const auto scaled = spendWith(4, 10);
    EXPECT_TRUE(scaled.modelsEstimated);
    ASSERT_EQ(scaled.models.size(), 2u);
    EXPECT_EQ(scaled.models[0].name, "Opus");
    EXPECT_DOUBLE_EQ(scaled.models[0].amount, 3);
    EXPECT_DOUBLE_EQ(scaled.models[1].amount, 1);
    EXPECT_DOUBLE_EQ(scaled.tokens, 48);
    EXPECT_EQ(scaled.parts.size(), 1u);
    EXPECT_EQ(scaled.parts[0].models.size(), 2u);

    // A gap of 0.004 is too small to call the models estimated, yet the factor 0.9996 is still
    // applied to them.
    const auto close = spendWith(9.996, 10);
    EXPECT_FALSE(close.modelsEstimated);
    EXPECT_DOUBLE_EQ(close.models[0].amount, 7.5 * 0.9996);

    // Points beyond the total never scale the models up.
    AISpend over;
    over.available = true;
    Series one = series("CURSOR", std::nullopt);
    one.totalCostUsd = Amount{10.0};
    // The plain ratio would be 12 / 10 = 1.2 and turn the model's 10 into 12; the factor stops at
    // 1.
    one.points = std::vector<Series::Point>{{"2025-03-07", Amount{12.0}}};
    one.modelBreakdown = std::vector<Series::Model>{{"m", std::nullopt, Amount{10.0}}};
    over.series = std::vector<Series>{one};
    EXPECT_DOUBLE_EQ(over.outsideCorvane({"2025-03-07"}).at(0).models.at(0).amount, 10);
}

TEST(OutsideSpend, TinyPartsAreDroppedButStillCount) {
    AISpend spend;
    spend.available = true;
    spend.series = std::vector<Series>{
        Series{"OPENAI", "work", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
               std::vector<Series::Point>{{"2025-03-07", Amount{0.004}}}},
        Series{"OPENAI", "codex", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
               std::vector<Series::Point>{{"2025-03-07", Amount{2.0}}}},
        Series{"OPENAI", "chatgpt", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
               std::vector<Series::Point>{{"2025-03-07", Amount{2.0}}}}};
    const auto source = spend.outsideCorvane({"2025-03-07"}).at(0);
    // The 0.004 for "work" is too small to be listed as a part, but the amount still includes it:
    // 0.004 + 2 + 2.
    EXPECT_DOUBLE_EQ(source.amount, 4.004);
    // Equal amounts sort by name.
    EXPECT_EQ(source.parts, (std::vector<Part>{{"Chat", 2, {}}, {"Codex", 2, {}}}));
}

} // namespace
