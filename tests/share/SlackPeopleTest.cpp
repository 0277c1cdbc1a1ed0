/*
 * Covers how recipients are parsed, matched, named, ordered and stored. Typed text is split into a
 * search term and an optional kind, and a search result in JSON becomes a short list of people and
 * channels in an order that depends on that kind. Entries that can't be used give no recipient,
 * both when read from a search result and when read back from their stored form. The cases are
 * mostly tables, with the input printed on failure.
 */
#include "share/SlackRecipients.h"
#include "share/SlackShare.h"

#include <gtest/gtest.h>

namespace {

using Kind = SlackPerson::Kind;

TEST(SlackPeople, TypedTextBecomesATermAndTheKindItAsksFor) {
    // White space and repeats of the first mark are dropped from the front, so "# #ops" gives
    // "ops". A different mark after it belongs to the term, as in "#@ops", and so does a mark
    // inside a word. A lone mark still sets the kind although the term is empty.
    const std::tuple<const char*, const char*, std::optional<Kind>> cases[] = {
        {"  #general\t", "general", Kind::channel},
        {"@@ jane", "jane", Kind::person},
        {"# #ops", "ops", Kind::channel},
        {"#", "", Kind::channel},
        {"@", "", Kind::person},
        {"   ", "", std::nullopt},
        {"jane#2", "jane#2", std::nullopt},
        {"#@ops", "@ops", Kind::channel},
    };
    for (const auto& [typed, term, kind] : cases)
        EXPECT_EQ(SlackRecipients::parseQuery(typed), std::pair(QString(term), kind)) << typed;
}

TEST(SlackPeople, RecipientsMatchIgnoringCaseAccentsAndWordOrder) {
    const SlackPerson zoe{"U5", "Zoë Martin", QString("zoe.m@example.com"), Kind::person};
    const SlackPerson ops{"C1", "ops-alerts", std::nullopt, Kind::channel};
    // A leading mark has to fit the kind, and each word of the rest has to be found, in any order:
    // "zoe q" fails on its second word. "example" occurs in the email alone, and an empty query or
    // a fitting lone mark matches.
    const std::tuple<SlackPerson, const char*, bool> cases[] = {
        {zoe, "zoe", true},     {zoe, "#zoe", false}, {zoe, "martin ZO", true},
        {zoe, "example", true}, {zoe, "@", true},     {zoe, "zoe q", false},
        {ops, "#ALERTS", true}, {ops, "@ops", false}, {ops, "", true},
    };
    for (const auto& [person, query, matches] : cases)
        EXPECT_EQ(person.matches(query), matches) << query;
    // The first letter of each of the first two words that have one, in upper case. Words are
    // split at white space, so "<b>Ann</b>" is one word that gives B, while a lone dash gives
    // nothing and is passed over.
    const std::pair<const char*, const char*> initials[] = {
        {"ana   maria lopez", "AM"},
        {"x", "X"},
        {"  ", ""},
        {"<<", ""},
        {"<b>Ann</b> Lee", "BL"},
        {"\"Bo\" (ops)", "BO"},
        {"- Ana - Ruiz", "AR"},
        {"\u00e9mile zola", "\u00c9Z"},
    };
    for (const auto& [name, letters] : initials)
        EXPECT_EQ((SlackPerson{"U", QString::fromUtf8(name), {}, Kind::person}).initials(),
                  QString::fromUtf8(letters))
            << name;
    EXPECT_EQ(zoe.chipLabel(), "@Zoë Martin");
    EXPECT_EQ(ops.chipLabel(), "#ops-alerts");
}

TEST(SlackPeople, PeopleAreNamedFromTheBestNameKey) {
    // Turns a missing person into a fixed text, so one comparison covers both outcomes.
    const auto named = [](const Json& user) {
        const auto person = SlackRecipients::person(user);
        return person ? person->name : QString("(none)");
    };
    // An empty name counts as absent and the next key is tried. The email can serve as the name,
    // but without an ID there is no person at all.
    EXPECT_EQ(named(Json::object({{"id", "U1"}, {"real_name", ""}, {"display_name", "JD"}})), "JD");
    EXPECT_EQ(named(Json::object({{"id", "U1"}, {"email", "x@example.com"}})), "x@example.com");
    EXPECT_EQ(named(Json::object({{"id", "U1"}})), "(none)");
    EXPECT_EQ(named(Json::object({{"name", "nobody"}})), "(none)");
    EXPECT_EQ(named(Json::object({{"id", "U1"}, {"name", "jane"}, {"email", "jane.doe@x.io"}})),
              "Jane Doe");
    EXPECT_FALSE(SlackRecipients::channel(Json::object({{"id", "C1"}, {"name", ""}})));

    // A handle is replaced by the name in the email when it equals that name's first part,
    // ignoring case: "jane" with "jane.doe" gives "Jane Doe". "jdoe" doesn't equal "jane", "doe2"
    // contains a digit, and "jane@" has no second part, so those handles stay as they are.
    const std::tuple<const char*, const char*, const char*> handles[] = {
        {"jane", "jane.doe@x.io", "Jane Doe"},
        {"Jane", "jane.doe@x.io", "Jane Doe"},
        {"jdoe", "jane.doe@x.io", "jdoe"},
        {"jane", "jane.doe2@x.io", "jane"},
        {"jane", "jane@x.io", "jane"},
        {"Jane Doe", "jane.doe@x.io", "Jane Doe"},
        {"élise", "élise.roux@x.io", "Élise Roux"},
    };
    for (const auto& [name, email, full] : handles)
        EXPECT_EQ(SlackRecipients::fullName(name, QString(email)), full) << name << " " << email;
    EXPECT_EQ(SlackRecipients::fullName("jane", std::nullopt), "jane");
}

TEST(SlackPeople, ASearchResultGivesAtMostFiveRecipientsInTheOrderTheKindWants) {
    Json users = Json::array();
    for (int i = 1; i <= 7; ++i)
        users.push(
            Json::object({{"id", "U" + std::to_string(i)}, {"name", "jane" + std::to_string(i)}}));
    const Json channels = Json::array({Json::object({{"id", "C1"}, {"name", "random"}}),
                                       Json::object({{"id", "C2"}, {"name", "jane-fans"}})});
    const auto ids = [](const std::vector<SlackPerson>& list) {
        QStringList out;
        for (const SlackPerson& p : list)
            out << p.id;
        return out;
    };
    const Json both =
        Json::object({{"users", Json::array({users.toArray()[0]})}, {"channels", channels}});
    EXPECT_EQ(ids(SlackRecipients::recipients(both, "@jane")), QStringList{"U1"});
    // Asking for channels lists the match C2 first and still keeps C1, which doesn't match. With
    // no mark and a user in the result, C1 is dropped; when the result has channels alone, it
    // stays after C2.
    EXPECT_EQ(ids(SlackRecipients::recipients(both, "#jane")), (QStringList{"C2", "C1"}));
    EXPECT_EQ(ids(SlackRecipients::recipients(both, "jane")), (QStringList{"U1", "C2"}));
    EXPECT_EQ(ids(SlackRecipients::recipients(Json::object({{"channels", channels}}), "jane")),
              (QStringList{"C2", "C1"}));
    EXPECT_EQ(ids(SlackRecipients::recipients(Json::object({{"users", users}}), "jane")),
              (QStringList{"U1", "U2", "U3", "U4", "U5"}));
    // Entries that aren't objects are skipped and don't fail the whole result.
    EXPECT_TRUE(
        SlackRecipients::recipients(Json::object({{"users", Json::array({1, 2})}}), "x").empty());
}

TEST(SlackPeople, TheStoredFormOfARecipient) {
    const SlackPerson jane{"U2", "Jane", QString("j@x.io"), Kind::person};
    EXPECT_EQ(jane.encoded().write(),
              R"({"email":"j@x.io","id":"U2","kind":"person","name":"Jane"})");
    EXPECT_EQ(SlackPerson::decoded(jane.encoded()), jane);
    const SlackPerson general{"C1", "general", std::nullopt, Kind::channel};
    EXPECT_EQ(general.encoded().write(), R"({"id":"C1","kind":"channel","name":"general"})");
    // A stored entry without a kind is read as a person. An unknown kind, a missing ID, or an ID
    // or email that isn't a string makes the entry unreadable.
    EXPECT_EQ(SlackPerson::decoded(Json::object({{"id", "U3"}, {"name", "Bo"}})),
              (SlackPerson{"U3", "Bo", std::nullopt, Kind::person}));
    for (const Json& bad :
         {Json::object({{"id", "U3"}, {"name", "Bo"}, {"kind", "group"}}),
          Json::object({{"name", "Bo"}}), Json::object({{"id", 3}, {"name", "Bo"}}),
          Json::object({{"id", "U3"}, {"name", "Bo"}, {"email", 1}})})
        EXPECT_FALSE(SlackPerson::decoded(bad)) << bad.write();
}

} // namespace
