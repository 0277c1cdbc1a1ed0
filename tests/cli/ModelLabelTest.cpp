/*
 * Checks how a model id becomes a label for the user. pretty() works from the id alone, while
 * display() first looks for a name in the catalog and otherwise falls back to the readable id.
 */
#include "cli/ModelLabel.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(ModelLabel, PrettyTable) {
    // Neighbouring short numbers join with a dot, so "4-5" gives "4.5", but a date such as
    // 20250929 stays a separate word. A bracketed suffix is dropped unless nothing stands before
    // it. Ids with a slash, an underscore or a space come back unchanged.
    const std::pair<std::optional<QString>, QString> cases[] = {
        {std::nullopt, "Choose model"},
        {"", "Choose model"},
        {"claude-sonnet-4-5", "Claude Sonnet 4.5"},
        {"claude-sonnet-4-5-20250929", "Claude Sonnet 4.5 20250929"},
        {"claude-opus-4-1[1m]", "Claude Opus 4.1"},
        {"claude-3-5-haiku", "Claude 3.5 Haiku"},
        {"claude-corvane-sonnet-a1b2c3", "Sonnet"},
        {"claude-corvane-a1b2c3", "A1b2c3"},
        // The hash suffix is cut only from the product's own ids.
        {"gpt-4o-abcdef", "GPT 4o Abcdef"},
        {"gpt-5", "GPT-5"},
        {"gpt-4.1-mini", "GPT-4.1 Mini"},
        {"gpt-4o-mini", "GPT 4o Mini"},
        {"gpt-oss-120b", "GPT OSS 120b"},
        {"deepseek-v3-1", "DeepSeek V3.1"},
        {"glm-4.6", "GLM 4.6"},
        {"gemini-2.5-pro", "Gemini 2.5 Pro"},
        {"gemini-2-5-1", "Gemini 2.5.1"},
        {"vision", "Vision"},
        {"SONNET", "SONNET"},
        {"o3", "O3"},
        {"openai/gpt-5", "openai/gpt-5"},
        {"gpt_5", "gpt_5"},
        {"gpt-5 mini", "gpt-5 mini"},
        {"[1m]", "[1m]"},
        {"---", "---"},
        {"4-5", "4.5"},
        {"model-1000", "Model 1000"},
    };
    for (const auto& [id, label] : cases)
        EXPECT_EQ(ModelLabel::pretty(id), label) << id.value_or("<none>").toStdString();
}

TEST(ModelLabel, DisplayPrefersARealCatalogName) {
    // Both entries carry the same id, so "Shadowed" would appear in a result if the search went
    // past the first match.
    const auto catalog = [](const QString& id, const QString& name) {
        return std::optional<std::vector<ModelChoice>>(
            {ModelChoice{id, name, std::nullopt}, ModelChoice{id, "Shadowed", std::nullopt}});
    };
    EXPECT_EQ(ModelLabel::display(QStringLiteral("gpt-5"), catalog("gpt-5", "GPT-5 Turbo")),
              "GPT-5 Turbo");
    // A name that only repeats the id, or an empty one, falls back to the readable id; later
    // entries of the same id are not looked at.
    for (const char* name : {"GPT-5", "gpt-5", ""})
        EXPECT_EQ(ModelLabel::display(QStringLiteral("gpt-5"), catalog("gpt-5", name)), "GPT-5")
            << name;
    // The whole id is not in the catalog, so the part after the colon is looked up.
    EXPECT_EQ(ModelLabel::display(QStringLiteral("openai:gpt-5"), catalog("gpt-5", "GPT Five")),
              "GPT Five");
    // When that part is not found either, the full id is shown with its prefix.
    EXPECT_EQ(ModelLabel::display(QStringLiteral("openai:gpt-5"), catalog("gpt-4", "GPT Four")),
              "openai:gpt-5");
    // Only the part before the first colon is cut, which leaves "b:c".
    EXPECT_EQ(ModelLabel::display(QStringLiteral("a:b:c"), catalog("b:c", "Bee")), "Bee");
    // Without an id the prompt is shown, even though the catalog has an entry whose id is empty.
    EXPECT_EQ(ModelLabel::display(std::nullopt, catalog("", "Empty")), "Choose model");
    EXPECT_EQ(ModelLabel::display(QStringLiteral("claude-sonnet-4-5"), std::nullopt),
              "Claude Sonnet 4.5");
}

} // namespace
