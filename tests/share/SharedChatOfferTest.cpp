/*
 * Checks when SlackShare::offer makes a chat offer from a link or from a Slack file description,
 * and when it returns an empty optional instead. The link form takes the current time as an
 * argument, so a fixed time makes the result exact.
 */
#include "share/SlackShare.h"

#include <gtest/gtest.h>

namespace {

TEST(SharedChatOffer, OnlyChatLinksWithAnAlphanumericFileId) {
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    // The last link decodes to "Fé1": é is a letter in Unicode but still refused, so only ASCII
    // letters and digits pass.
    const std::pair<const char*, bool> cases[] = {
        {"corvane://chat/F123ABC", true},   {"corvane://chat/F123ABC?title=Hi&agent=codex", true},
        {"corvane://chat/F12-3", false},    {"corvane://chat/F1/23", false},
        {"corvane://chat/", false},         {"corvane://chat", false},
        {"corvane://other/F123", false},    {"https://chat/F123", false},
        {"corvane://chat/F%C3%A91", false},
    };
    for (const auto& [text, accepted] : cases)
        EXPECT_EQ(SlackShare::offer(QUrl(QString::fromUtf8(text)), now).has_value(), accepted)
            << text;
}

TEST(SharedChatOffer, ReadsTitleAndAgentFirstItemWins) {
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    // The second title is ignored, the decoded <b> stays in the title as plain text, and "agent"
    // without a value leaves the harness empty.
    const auto offer = SlackShare::offer(
        QUrl(QStringLiteral("corvane://chat/F9?title=Fix%20the%20%3Cb%3Ebuild&title=x&agent")),
        now);
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->fileID, "F9");
    EXPECT_EQ(offer->title, "Fix the <b>build");
    EXPECT_EQ(offer->harness, "");
    EXPECT_EQ(offer->sender, "a Slack link");
    EXPECT_EQ(offer->sent, now);
}

TEST(SharedChatOffer, AFileLargerThanAnyChatIsNoOffer) {
    const auto file = [](double size) {
        return Json::object({{"id", "F1"}, {"name", "fix.codex.corvanechat"}, {"size", size}});
    };
    // The limit lies somewhere between the two sizes tried, 5,000,000 and 40,000,000 bytes; the
    // test does not fix it more closely.
    EXPECT_TRUE(SlackShare::offer(file(5'000'000), "Ann"));
    EXPECT_FALSE(SlackShare::offer(file(40'000'000), "Ann")); // refused before its download
}

} // namespace
