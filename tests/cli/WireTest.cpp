/*
 * Feeds JSON text and small tables of strings to Wire and compares what comes out. Line and Reply
 * are sample reply types: each supplies a static decode that takes Wire::Fields, and Reply reaches
 * Line through its vector, so one Wire::decode<Reply> call covers nesting, maps, arrays and
 * optionals. The remaining tests call the key conversion, the string writer and the URL filter
 * directly. No state passes from one test to another.
 */
#include "cli/Wire.h"

#include <gtest/gtest.h>

namespace {

// Reads its fields in three ways: required throws on a missing or null key, optional gives
// nullopt, and value falls back to the default passed in. A value of the wrong type throws in all
// three.
struct Line {
    QString id;
    double spendUsd = 0;
    std::optional<int> count;
    std::map<QString, double> byGroup;
    std::vector<QString> tags;

    static Line decode(const Wire::Fields& f) {
        // The braces fill the members in the order they are declared, so the two orders must be
        // changed together.
        return {f.required<QString>("id"), f.required<double>("spendUsd"), f.optional<int>("count"),
                f.value<std::map<QString, double>>("byGroup", {}),
                f.value<std::vector<QString>>("tags", {})};
    }
};

struct Reply {
    std::vector<Line> lines;
    static Reply decode(const Wire::Fields& f) { return {f.required<std::vector<Line>>("lines")}; }
};

TEST(Wire, SnakeCaseTable) {
    // Underscores between other characters go and the next letter is capitalised; those at either
    // end stay, so "_private_key_" gives "_privateKey_". The rest of a word keeps its case
    // ("cost_USD" gives "costUSD"), and upper-casing may lengthen the text, as ß turns into SS.
    const std::pair<const char*, const char*> cases[] = {{"spend_usd", "spendUsd"},
                                                         {"byok_spend_usd", "byokSpendUsd"},
                                                         {"model__id", "modelId"},
                                                         {"_private_key_", "_privateKey_"},
                                                         {"gpt_4o", "gpt4o"},
                                                         {"cost_USD", "costUSD"},
                                                         {"plain", "plain"},
                                                         {"_", "_"},
                                                         {"__", "__"},
                                                         {"a__", "a__"},
                                                         {"_a_b", "_aB"},
                                                         {"team_\xc3\x9f", "team"
                                                                           "SS"}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(Wire::snakeCased(std::string_view(in)), out) << in;
}

TEST(Wire, DecodesConvertedKeysIncludingMapKeys) {
    // "spend_usd" and "spendUsd" both convert to spendUsd. The later one wins, and the string in
    // the earlier one does not fail the decode.
    const auto reply = Wire::decode<Reply>(
        R"({"lines":[{"id":"a","spend_usd":"ignored-by-last","spendUsd":1.5,"by_group":{"team_a":2},"tags":["x"]},
                      {"id":"b","spend_usd":2,"count":null}]})");
    ASSERT_EQ(reply.lines.size(), 2u);
    EXPECT_DOUBLE_EQ(reply.lines[0].spendUsd, 1.5);
    EXPECT_EQ(reply.lines[0].byGroup.count("team_a"), 0u);
    // Map keys are converted like member names, so this entry is stored under "teamA", and a
    // lookup by the key as sent has to convert it first.
    EXPECT_EQ(reply.lines[0].byGroup.at(Wire::snakeCased(QStringLiteral("team_a"))), 2);
    EXPECT_DOUBLE_EQ(reply.lines[1].spendUsd, 2);
    EXPECT_FALSE(reply.lines[1].count.has_value());
}

TEST(Wire, AWrongTypeAnywhereFailsTheDecode) {
    // Nothing is coerced: "3" and 2.5 are both refused for an int. Truncated text raises the same
    // DecodeError as a wrong type.
    const char* bad[] = {
        R"({"lines":[{"id":"a","spend_usd":"1"}]})",
        R"({"lines":[{"id":"a","spend_usd":1,"count":"3"}]})",
        R"({"lines":[{"id":"a","spend_usd":1,"count":2.5}]})",
        R"({"lines":[{"id":"a","spend_usd":1,"tags":[1]}]})",
        R"({"lines":[{"id":"a","spend_usd":1,"by_group":{"x":"y"}}]})",
        R"({"lines":[{"spend_usd":1}]})",
        R"({"lines":[{"id":null,"spend_usd":1}]})",
        R"({"lines":{}})",
        R"([])",
        R"({"lines":[)",
    };
    for (const char* text : bad)
        EXPECT_THROW(Wire::decode<Reply>(text), Wire::DecodeError) << text;
    // The loop has already shown that bad[3] throws, so this checks the message alone: it must
    // give the path to the bad value. The index depends on the order of the table.
    try {
        Wire::decode<Reply>(bad[3]);
    } catch (const Wire::DecodeError& error) {
        EXPECT_NE(std::string(error.what()).find("$.lines[0].tags[0]"), std::string::npos);
    }
}

TEST(Wire, JsonStringEscapes) {
    EXPECT_EQ(Wire::jsonString(QString()), QStringLiteral("\"\""));
    EXPECT_EQ(Wire::jsonString(QStringLiteral("a/b")), QStringLiteral("\"a\\/b\""));
    // Six characters: two quotes, a, the backslash, the slash and b.
    EXPECT_EQ(Wire::jsonString(QStringLiteral("a/b")).size(), 6);
    EXPECT_EQ(Wire::jsonString(QStringLiteral("say \"hi\"")), QStringLiteral("\"say \\\"hi\\\"\""));
    EXPECT_EQ(Wire::jsonString(QStringLiteral("é")), QStringLiteral("\"é\""));
}

TEST(Wire, OriginUrlRules) {
    const std::pair<const char*, bool> cases[] = {
        {"https://corvane.example", true},
        {"https://corvane.example:8443/app?x=1", true},
        {"http://localhost", true},
        {"http://localhost:3000", true},
        {"http://127.0.0.1:8080/", true},
        {"http://example.com", false},
        {"http://[::1]:3000", false},
        {"https://user@corvane.example", false},
        {"https://user:pw@corvane.example", false},
        {"https://@corvane.example", false},
        {"ftp://corvane.example", false},
        {"HTTPS://corvane.example", false},
        {"https://", false},
        {"mailto:a@b.c", false},
        {"not a url", false},
        {"", false},
    };
    for (const auto& [text, accepted] : cases)
        EXPECT_EQ(Wire::originURL(QString::fromUtf8(text)).has_value(), accepted) << text;
    // The accepted URL keeps its path; it is not cut down to scheme, host and port.
    EXPECT_EQ(Wire::originURL(QStringLiteral("https://a.example/p?q=1"))->path(), "/p");
}

} // namespace
