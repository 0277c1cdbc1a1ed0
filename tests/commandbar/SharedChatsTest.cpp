/*
 * Checks the lists that SharedChats keeps in the user defaults. They live outside any object, so
 * what one test writes stays there for later reads, and the first test needs a store where none of
 * them has been written yet.
 */
#include "commandbar/SharedChats.h"

#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

namespace {

SlackPerson person(const QString& id) {
    return {id, "Name " + id, std::nullopt, SlackPerson::Kind::person};
}

QStringList ids(const std::vector<SlackPerson>& people) {
    QStringList out;
    for (const SlackPerson& p : people)
        out << p.id;
    return out;
}

TEST(SharedChats, ListsAreEmptyUntilWrittenAndUnreadableValuesCountAsEmpty) {
    EXPECT_TRUE(SharedChats::offers().empty());
    EXPECT_TRUE(SharedChats::people().empty());
    EXPECT_TRUE(SharedChats::continued().isEmpty());
    EXPECT_TRUE(SharedChats::sessions().empty());
    UserDefaults::standard().setValue("commandBarSentTo", QStringLiteral("not data"));
    EXPECT_TRUE(SharedChats::people().empty());
    // This is valid JSON, but the id is a number where a person has a string, so the list still
    // reads as empty.
    UserDefaults::standard().setValue("commandBarSentTo", QByteArray("[{\"id\": 1}]"));
    EXPECT_TRUE(SharedChats::people().empty());

    // The quarter second must survive the round trip: 1700000000.25 less the 978307200 seconds
    // between 1970 and 2001 is 721692800.25.
    const SharedChatOffer offer{"F1", "Fix it", "codex", "Ann",
                                QDateTime::fromMSecsSinceEpoch(1'700'000'000'250, Qt::UTC)};
    SharedChats::setOffers({offer});
    EXPECT_EQ(SharedChats::offers(), std::vector{offer});
    // Dates are kept as seconds since 2001, the stored lists' own form.
    EXPECT_TRUE(UserDefaults::standard()
                    .value("commandBarSharedChats")
                    .toByteArray()
                    .contains("\"sent\":721692800.25"));
}

TEST(SharedChats, RecipientsMoveToTheFrontAndFiveAreKept) {
    // The newest goes first, so the sixth recipient pushes out U1.
    for (const char* id : {"U1", "U2", "U3", "U4", "U5", "U6"})
        SharedChats::sentTo(person(id));
    EXPECT_EQ(ids(SharedChats::people()), (QStringList{"U6", "U5", "U4", "U3", "U2"}));
    // Someone already listed is moved, not added again, so nobody drops out.
    SharedChats::sentTo(person("U4"));
    EXPECT_EQ(ids(SharedChats::people()), (QStringList{"U4", "U6", "U5", "U3", "U2"}));
    SharedChats::sentTo({"C9", "Name U4", std::nullopt, SlackPerson::Kind::channel});
    EXPECT_EQ(ids(SharedChats::people()).first(), "C9");
}

TEST(SharedChats, ReceivedChatsKeepTheNewest201AndTheirSessions) {
    // F0 to F204 are 205 chats; keeping 201 drops F0 to F3. This list runs oldest first, unlike
    // the recipients.
    for (int n = 0; n < 205; ++n)
        SharedChats::received("F" + QString::number(n), "codex:s" + QString::number(n));
    QStringList ids = SharedChats::continued();
    EXPECT_EQ(ids.size(), 201);
    EXPECT_EQ(ids.first(), "F4");
    EXPECT_EQ(ids.last(), "F204");
    EXPECT_EQ(SharedChats::sessions().size(), 201u);
    EXPECT_FALSE(SharedChats::sessions().count("F3"));
    // A repeated chat is added to the list a second time, while the map keeps one session for it,
    // the latest.
    SharedChats::received("F204", "codex:again");
    EXPECT_EQ(SharedChats::continued().count("F204"), 2);
    EXPECT_EQ(SharedChats::sessions().at("F204"), "codex:again");
}

} // namespace
