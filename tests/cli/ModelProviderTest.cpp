/*
 * Pins how a flat list of models becomes a grouped, filtered menu. A model's id decides its
 * provider group, while its display name decides its family and takes part in the alias check. The
 * expectations build on each other: provider and family come first, and the sections, which split
 * a provider's models into latest and rest, depend on both. Small helpers reduce models and groups
 * to lists of ids or provider names, so order and membership are compared together. Some tests run
 * on a catalog decoded from a JSON fixture, others on models built in place.
 */
#include "cli/ModelProvider.h"

#include "cli/ModelCatalog.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// An empty name is replaced by the id, so model("f", "") is shown as "f". A name of one space is
// not empty and stays as it is, which the display name test relies on.
ModelChoice model(const QString& id, const QString& name = {}) {
    return {id, name.isEmpty() ? id : name, std::nullopt};
}

std::vector<QString> ids(const std::vector<ModelChoice>& models) {
    std::vector<QString> result;
    for (const auto& m : models)
        result.push_back(m.id);
    return result;
}

std::vector<QString> providers(const std::vector<ModelProvider::Group>& groups) {
    std::vector<QString> result;
    for (const auto& g : groups)
        result.push_back(g.provider);
    return result;
}

// Uses EXPECT because ASSERT needs a function that returns void. After a failed open the decode
// still runs, on empty text.
ModelCatalog fixtureCatalog() {
    QFile file(TestEnvironment::fixture("service/models-opencode.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return Wire::decode<ModelCatalog>(file.readAll().toStdString());
}

TEST(ModelCatalog, DecodesTheCatalogReply) {
    const ModelCatalog catalog = fixtureCatalog();
    EXPECT_EQ(catalog.harness, "opencode");
    EXPECT_EQ(catalog.defaultModel, "claude-sonnet-4-5");
    // Fatal on a mismatch, because the lines below index into the list up to position 9.
    ASSERT_EQ(catalog.models.size(), 18u);
    EXPECT_EQ(catalog.models[0].isDefault, true);
    // A model that does not say whether it is the default stays unset rather than becoming false,
    // so the two cases remain distinguishable.
    EXPECT_EQ(catalog.models[1].isDefault, std::nullopt);
    EXPECT_EQ(catalog.models[9].isDefault, std::nullopt);

    // A model without a name fails the whole catalog; a catalog without models too.
    EXPECT_THROW(Wire::decode<ModelCatalog>(R"({"models":[{"id":"a","name":"A"},{"id":"b"}]})"),
                 Wire::DecodeError);
    EXPECT_THROW(Wire::decode<ModelCatalog>(R"({"harness":"pi"})"), Wire::DecodeError);
}

TEST(ModelProvider, ProviderTable) {
    // The provider is read from the start of the id, ignoring case: "llama-3" is Meta, but
    // "meta-llama/llama-3" is Other. One prefix ending in a colon is skipped, so
    // "bedrock:claude-3-haiku" counts as Claude, while "a:b:claude" still has "b:" in front and
    // falls to Other. Leading colons do not hide the model in "::gpt-5", and a trailing colon does
    // not hide "claude:".
    const std::pair<const char*, const char*> cases[] = {
        {"claude-opus-4-1", "Anthropic"},
        {"bedrock:claude-3-haiku", "Anthropic"},
        {"o4-mini", "OpenAI"},
        {"chatgpt-4o-latest", "OpenAI"},
        {"GLM-4.6", "Zhipu AI"},
        {"codestral-latest", "Mistral"},
        {"meta-llama/llama-3", "Other"},
        {"llama-3", "Meta"},
        {"gemma-3", "Google"},
        {"grok-4", "xAI"},
        {"kimi-k2", "Moonshot AI"},
        {"nemotron-70b", "NVIDIA"},
        {"claude:", "Anthropic"},
        {"a:b:claude", "Other"},
        {"::gpt-5", "OpenAI"},
        {":", "Other"},
    };
    for (const auto& [id, provider] : cases)
        EXPECT_EQ(ModelProvider::name(model(id)), provider) << id;
}

TEST(ModelProvider, GroupsFollowTheProviderOrder) {
    // The input starts with Mistral and an unknown model to show that groups come out in a fixed
    // provider order, with Other last here. Providers without a model, such as Google, get no
    // group.
    const auto groups =
        ModelProvider::groups({model("mistral-large"), model("foo"), model("gpt-5"),
                               model("deepseek-r1"), model("claude-x"), model("gpt-4o")});
    EXPECT_EQ(providers(groups),
              (std::vector<QString>{"Anthropic", "OpenAI", "DeepSeek", "Mistral", "Other"}));
    // Inside a group the input order is kept: gpt-5 was given before gpt-4o.
    EXPECT_EQ(ids(groups[1].models), (std::vector<QString>{"gpt-5", "gpt-4o"}));
}

TEST(ModelProvider, FamilyAndAlias) {
    // A family is the lower-cased name without its version words and bracketed parts. "Gemini 2.5
    // Pro (Preview)" loses "2.5" and "(Preview)" and leaves "gemini pro"; "Kimi K2" loses "K2". If
    // nothing would be left, as with "o3" or "4o", the word itself is the family. Spaces, hyphens,
    // underscores and slashes separate words.
    const std::pair<const char*, const char*> families[] = {
        {"Claude Sonnet 4.5", "claude sonnet"},
        {"GPT-5.1 Codex Mini", "gpt codex mini"},
        {"Gemini 2.5 Pro (Preview)", "gemini pro"},
        {"Kimi K2", "kimi"},
        {"o3", "o3"},
        {"4o", "4o"},
        {"Llama_3/Instruct", "llama instruct"},
    };
    for (const auto& [name, family] : families)
        EXPECT_EQ(ModelProvider::family(model("x", name)), family) << name;

    // The bracketed marks are matched in the name without regard to case, and "(Bedrock)" also
    // counts in the middle of it.
    EXPECT_TRUE(ModelProvider::isAlias(model("x", "Claude Sonnet (LATEST)")));
    EXPECT_TRUE(ModelProvider::isAlias(model("x", "Sonnet (Bedrock) EU")));
    EXPECT_TRUE(ModelProvider::isAlias(model("anthropic.claude-v2", "Claude")));
    EXPECT_TRUE(ModelProvider::isAlias(model("x", "Pelm-Router")));
    // The "anthropic." prefix of an id is matched with its exact case, unlike the marks in names.
    EXPECT_FALSE(ModelProvider::isAlias(model("Anthropic.claude", "Claude")));
    // The word "latest" without brackets makes no alias, neither in the id nor in the name.
    EXPECT_FALSE(ModelProvider::isAlias(model("latest-model", "Latest Model")));
}

TEST(ModelChoice, UniqueDisplayNames) {
    TestEnvironment::pinLocale("en_US");
    // "GPT 5" and "gpt  5" are the same name once case and repeated spaces are ignored, and "Café"
    // equals "Cafe" once accents are. The last entry has a new name but repeats the id "a", so it
    // is dropped as well. The blank name of "e" is no reason to drop it.
    const std::vector<ModelChoice> models{
        model("a", "GPT 5"), model("b", "gpt  5"), model("c", "Café"), model("d", "Cafe"),
        model("e", " "),     model("f", ""),       model("a", "Other")};
    EXPECT_EQ(ids(ModelChoice::uniqueDisplayNames(models, std::nullopt)),
              (std::vector<QString>{"a", "c", "e", "f"}));
    // The preserved id wins against its earlier namesake and takes that one's place at the front.
    // The later entry with id "a" does not come back, even though the first "a" has given way.
    const auto preserved = ModelChoice::uniqueDisplayNames(models, QStringLiteral("b"));
    EXPECT_EQ(ids(preserved), (std::vector<QString>{"b", "c", "e", "f"}));
    // Names are folded only for the comparison; the surviving model keeps its own spelling, double
    // space included.
    EXPECT_EQ(preserved[0].name, "gpt  5");
}

TEST(ModelChoice, PickableHidesAliasesAndCyberUnlessPreserved) {
    // "x-latest" is hidden as an alias because of its name, and "gpt-5-cyber" because of its id,
    // since its name says only "GPT-5 Security".
    const std::vector<ModelChoice> models{
        model("claude-sonnet-4-5", "Claude Sonnet 4.5"), model("x-latest", "Sonnet (latest)"),
        model("gpt-5-cyber", "GPT-5 Security"), model("gpt-5", "GPT-5")};
    EXPECT_EQ(ids(ModelChoice::pickable(models, {}, std::nullopt)),
              (std::vector<QString>{"claude-sonnet-4-5", "gpt-5"}));
    // A preserved model that would be hidden returns at its own position in the list, not at the
    // front or the end.
    EXPECT_EQ(ids(ModelChoice::pickable(models, {}, QStringLiteral("x-latest"))),
              (std::vector<QString>{"claude-sonnet-4-5", "x-latest", "gpt-5"}));
    EXPECT_EQ(ids(ModelChoice::pickable(models, {}, QStringLiteral("gpt-5-cyber"))),
              (std::vector<QString>{"claude-sonnet-4-5", "gpt-5-cyber", "gpt-5"}));
    // The second argument lists ids to leave out, and it is stronger than preserving: "x-latest"
    // is named in both and stays out.
    EXPECT_EQ(ids(ModelChoice::pickable(models, {"x-latest", "gpt-5"}, QStringLiteral("x-latest"))),
              (std::vector<QString>{"claude-sonnet-4-5"}));
    // The name alone is enough too, in any case: the id "plain" gives no hint here.
    EXPECT_TRUE(model("plain", "CyberCoder").isCyber());
}

TEST(ModelProvider, SectionsByRelease) {
    const ModelCatalog catalog = fixtureCatalog();
    // Each section holds groups in provider order, and a provider appears in a section only if it
    // has models there. The indexes below are therefore positions within one section, not fixed
    // provider numbers.
    const auto sections = ModelProvider::sections(catalog.models);
    EXPECT_EQ(providers(sections.latest),
              (std::vector<QString>{"Anthropic", "OpenAI", "Google", "DeepSeek", "Mistral",
                                    "Moonshot AI", "Other"}));
    // One model per family; OpenAI only from generation 6 up to 19.
    EXPECT_EQ(ids(sections.latest[0].models),
              (std::vector<QString>{"claude-sonnet-4-5", "claude-opus-4-1", "claude-sonnet-4-5"}));
    // The models of generation 5 and o3 lie below the lower bound of 6, so gpt-6 stands alone here
    // and the others are expected in the rest.
    EXPECT_EQ(ids(sections.latest[1].models), (std::vector<QString>{"gpt-6"}));
    // Pro and Flash are different families, "gemini pro" and "gemini flash", so both lead although
    // they share version 2.5.
    EXPECT_EQ(ids(sections.latest[2].models),
              (std::vector<QString>{"gemini-2.5-pro", "gemini-2.5-flash"}));
    // "(latest)" is no version: that name joins the Sonnet family.
    EXPECT_EQ(ids(sections.rest[0].models),
              (std::vector<QString>{"claude-sonnet-4", "claude-sonnet-latest"}));
    // An "anthropic." id is not read as Anthropic.
    EXPECT_EQ(ids(sections.latest.back().models),
              (std::vector<QString>{"anthropic.claude-sonnet-4-5", "meta-llama/llama-4-maverick",
                                    "pelm-router"}));
    EXPECT_EQ(ids(sections.rest[1].models),
              (std::vector<QString>{"gpt-5.2", "gpt-5.1-codex-mini", "gpt-5-cyber", "o3"}));

    // Only the first listed of a family leads; a later point release stays in the rest.
    const auto twoOfAFamily =
        ModelProvider::sections({model("kimi-k2", "Kimi K2"), model("kimi-k3", "Kimi K3")});
    // Both names reduce to the family "kimi". Position decides, not the number: K2 is listed first
    // and leads, and K3 goes to the rest.
    EXPECT_EQ(ids(twoOfAFamily.latest[0].models), (std::vector<QString>{"kimi-k2"}));
    EXPECT_EQ(ids(twoOfAFamily.rest[0].models), (std::vector<QString>{"kimi-k3"}));
}

TEST(ModelProvider, ArrangedByNameSortsNumbersByValue) {
    TestEnvironment::pinLocale("en_US");
    // "Model 10", "Model 9" and "model 2" must come out as 2, 9, 10; a plain text comparison would
    // put 10 before 9. Case is ignored too, so "Claude A" precedes "claude b".
    const auto arranged = ModelProvider::arranged(
        {model("x10", "Model 10"), model("claude-b", "claude b"), model("x9", "Model 9"),
         model("claude-a", "Claude A"), model("x2", "model 2")},
        ModelSort::Name);
    // Sorting by name makes no split by release: each model lands in the first section, still
    // grouped by provider, and the second stays empty.
    EXPECT_TRUE(arranged.rest.empty());
    EXPECT_EQ(providers(arranged.latest), (std::vector<QString>{"Anthropic", "Other"}));
    EXPECT_EQ(ids(arranged.latest[0].models), (std::vector<QString>{"claude-a", "claude-b"}));
    EXPECT_EQ(ids(arranged.latest[1].models), (std::vector<QString>{"x2", "x9", "x10"}));
}

TEST(ModelSort, RawValues) {
    // The raw value is a text of its own with a space in it, not the enumerator's name.
    EXPECT_EQ(ModelSorts::raw(ModelSort::Release), "Release date");
    EXPECT_EQ(ModelSorts::fromRaw("Name"), ModelSort::Name);
    // Raw values are matched with exact case, and an unknown one gives no sort order rather than a
    // default.
    EXPECT_EQ(ModelSorts::fromRaw("name"), std::nullopt);
}

} // namespace
