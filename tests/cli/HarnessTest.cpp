/*
 * Checks how harness rows and API keys are decoded, and how row names, shared keys and spend ids
 * are derived from them. It also checks that the secret of a created key stays out of printed
 * text. The harness tests load one fixture list through rows() and pick entries by position, so
 * the order of the rows in that file matters. The key tests use literal JSON instead.
 */
#include "cli/Harness.h"

#include "cli/CreatedKey.h"
#include "cli/KeyList.h"
#include "cli/LiquidGlass.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "usage/SpendRow.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// EXPECT is used because ASSERT cannot return from a function with a result. If the file does not
// open, the failure is recorded with its name and the caller gets empty text.
std::string fixture(const char* name) {
    QFile file(TestEnvironment::fixture(QStringLiteral("service/") + name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll().toStdString();
}

// By position the ids are claude-code, codex, opencode, pi and desktop. A row inserted before the
// end of the fixture shifts the indexes used below.
std::vector<Harness> rows() {
    return Wire::decode<std::vector<Harness>>(fixture("configure-list.json"));
}

// Keeps the order of the list, so the comparisons below check order as well as membership.
std::vector<QString> ids(const std::vector<Harness>& list) {
    std::vector<QString> result;
    for (const Harness& h : list)
        result.push_back(h.id());
    return result;
}

TEST(Harness, DecodesRowsAndOneBadRowFailsTheList) {
    const auto list = rows();
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].apiKey, QStringLiteral("sk_cv_\u2026Q7xA"));
    // An explicit false and an absent value stay distinct: the next row gives nullopt, not false.
    EXPECT_EQ(list[0].modelManagedByApp, false);
    EXPECT_EQ(list[1].modelManagedByApp, std::nullopt);
    EXPECT_EQ(list[2].model, std::nullopt);
    EXPECT_EQ(list[4].error, "Install the app first.");
    EXPECT_THROW(Wire::decode<std::vector<Harness>>(fixture("configure-list-bad-row.json")),
                 Wire::DecodeError);
    // Each pass starts from a complete row and removes one key, so the exception can only come
    // from that key.
    for (const char* missing : {"harness", "name", "installed", "connected"}) {
        Json row = Json::object(
            {{"harness", "pi"}, {"name", "Pi"}, {"installed", true}, {"connected", false}});
        Json::Object& members = row.toObject();
        // members refers into row, so erasing here changes what row.write() prints.
        std::erase_if(members, [&](const Json::Member& m) { return m.first == missing; });
        EXPECT_THROW(Wire::decode<Harness>(row.write()), Wire::DecodeError) << missing;
    }
}

TEST(Harness, RowNamesAndModelChoice) {
    const auto list = rows();
    EXPECT_EQ(list[0].rowName(), "Claude");
    EXPECT_EQ(list[1].rowName(), "ChatGPT");
    EXPECT_EQ(list[2].rowName(), "OpenCode");
    EXPECT_TRUE(list[0].supportsModel());
    EXPECT_TRUE(list[1].supportsModel());
    EXPECT_FALSE(list[4].supportsModel());
}

TEST(Harness, WithReplacesOnlyWhatIsGiven) {
    const Harness row = rows()[0];
    // nullopt means "keep the present value", so passing it for the model does not clear the
    // model.
    const Harness off = row.with(std::nullopt, false);
    EXPECT_EQ(off.model, row.model);
    EXPECT_FALSE(off.connected);
    const Harness other = row.with(QStringLiteral("claude-opus-4-1"), std::nullopt);
    EXPECT_EQ(other.model, "claude-opus-4-1");
    EXPECT_TRUE(other.connected);
    EXPECT_EQ(other.with(std::nullopt, std::nullopt), other);
}

TEST(Harness, SharingKeyNeedsTheSameKeyOnTheSameEndpoint) {
    const auto list = rows();
    // opencode has the same key on another endpoint; pi is not connected.
    EXPECT_EQ(ids(Harness::sharingKey(list[0], list)),
              (std::vector<QString>{"claude-code", "codex"}));
    // The row itself is part of the result, even when it is not connected or shares its key with
    // no other row.
    EXPECT_EQ(ids(Harness::sharingKey(list[3], list)), (std::vector<QString>{"pi"}));
    EXPECT_EQ(ids(Harness::sharingKey(list[2], list)), (std::vector<QString>{"opencode"}));
    EXPECT_EQ(ids(Harness::sharingKey(list[4], list)), (std::vector<QString>{"desktop"}));
    // This row is not in the list and no entry has its key, yet the result still contains it.
    Harness stranger = list[0];
    stranger.harness = "hermes";
    stranger.apiKey = QStringLiteral("sk_cv_\u2026ZZZZ");
    EXPECT_EQ(ids(Harness::sharingKey(stranger, list)), (std::vector<QString>{"hermes"}));
}

// Holds the three values that SpendRow is expected to hand back for a source: id, name and tile.
struct Source {
    QString id;
    QString name;
    QString tile;
    bool operator==(const Source&) const = default;
};

TEST(SpendRow, SourcesAndHarnessesNeverShareAnId) {
    const Harness codex = rows()[1];
    const SpendRow<Source> harness(codex);
    // The id is "codex" on purpose, the same as the harness. Only the "spend:" prefix keeps the
    // two rows apart.
    const SpendRow<Source> source(Source{"codex", "OpenAI direct", "openai"});
    EXPECT_EQ(harness.id(), "codex");
    EXPECT_EQ(harness.name(), "ChatGPT");
    EXPECT_EQ(harness.tile(), "codex");
    EXPECT_EQ(source.id(), "spend:codex");
    EXPECT_EQ(source.name(), "OpenAI direct");
    EXPECT_EQ(source.tile(), "openai");
    EXPECT_NE(harness.id(), source.id());
}

TEST(KeyList, OptionalFields) {
    const auto keys =
        Wire::decode<KeyList>(R"({"data":[{"id":"k1","last_four":"Q7xA"},{"id":"k2"}]})");
    EXPECT_EQ(keys.hasMore, std::nullopt);
    ASSERT_EQ(keys.data.size(), 2u);
    EXPECT_EQ(keys.data[0].lastFour, "Q7xA");
    EXPECT_EQ(keys.data[1].lastFour, std::nullopt);
    EXPECT_EQ(Wire::decode<KeyList>(R"({"data":[],"has_more":true})").hasMore, true);
    // has_more may be missing, but data may not: without it the reply is an error and not an empty
    // list.
    EXPECT_THROW(Wire::decode<KeyList>(R"({"has_more":false})"), Wire::DecodeError);
}

TEST(CreatedKey, TheSecretAppearsInNoPrintedForm) {
    const QString secret = QStringLiteral("sk_cv_S3cr3tValue9Zq");
    const auto key = Wire::decode<CreatedKey>(
        R"({"id":"key_1","name":"Corvane","secret":"sk_cv_S3cr3tValue9Zq"})");
    EXPECT_EQ(key.secret(), secret);
    EXPECT_EQ(key.lastFour(), "e9Zq");

    QString logged;
    // The temporary QDebug is destroyed at the end of this statement, so its text has reached
    // logged before the loop reads it.
    QDebug(&logged) << key;
    // Both forms have to show bullets in place of the secret, while the id stays readable so that
    // a log line can still be matched to its key.
    for (const QString& text : {key.description(), logged}) {
        EXPECT_FALSE(text.contains(secret)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\u2022\u2022\u2022"))) << text.toStdString();
        EXPECT_TRUE(text.contains("key_1")) << text.toStdString();
    }
    // The secret occurs twice in the message, and both places have to be masked.
    EXPECT_EQ(key.redacted("Configure failed for " + secret + " (" + secret + ")"),
              QStringLiteral("Configure failed for \u2022\u2022\u2022 (\u2022\u2022\u2022)"));
}

TEST(CreatedKey, EmptyRepliesAndShortSecrets) {
    const auto empty = Wire::decode<CreatedKey>("{}");
    EXPECT_FALSE(empty.hasSecret());
    EXPECT_EQ(empty.lastFour(), std::nullopt);
    EXPECT_EQ(empty.redacted("text"), "text");
    // An empty secret counts as none. Searching for empty text would match between all characters
    // and fill the message with bullets.
    const CreatedKey blank(std::nullopt, std::nullopt, QString());
    EXPECT_FALSE(blank.hasSecret());
    EXPECT_EQ(blank.redacted("text"), "text");
    // Three characters are too few for a last four, so the result is nullopt and not a shorter
    // text.
    EXPECT_EQ(CreatedKey(std::nullopt, std::nullopt, QString("abc")).lastFour(), std::nullopt);
    EXPECT_EQ(CreatedKey(std::nullopt, std::nullopt, QString("abcd")).lastFour(), "abcd");
}

TEST(LiquidGlass, NeedsAllThree) {
    EXPECT_FALSE(LiquidGlass::isActive(false, true, true));
    EXPECT_TRUE(LiquidGlass::isActive(true, true, true));
    // The first argument is true and the result still has to be false, so at least one of
    // osSupported() and compiledIn must be false where this test runs.
    EXPECT_FALSE(LiquidGlass::isActive(true, LiquidGlass::osSupported(), LiquidGlass::compiledIn));
}

} // namespace
