/*
 * Checks the wording and block layout of the Slack messages that offer a chat or a web session,
 * along with the file name and link made from a chat. The tests take a sample, change the fields
 * they are about, build a message and read single blocks out of its JSON. A message is a heading,
 * then a note if one was given, then a card whose child blocks hold the summary, facts, divider,
 * button and footer. A missing summary shifts the children after it, so the same index can mean
 * different blocks in different cases.
 */
#include "share/SlackMessages.h"

#include "share/SlackShare.h"

#include <gtest/gtest.h>

namespace {

// The summary has blanks and a newline around it and the sender contains &, < and >, so checks on
// this sample also cover trimming and escaping. Each call returns a new object, which a test can
// change without affecting the others.
SharedChat chat() {
    SharedChat c;
    c.harness = "claude-code";
    c.sessionID = "s";
    c.title = "Fix the login page";
    c.cwd = "/home/dana/src/web-app";
    c.branch = "feature/login";
    c.home = "/home/dana";
    c.turns = 12;
    c.summary = "  The token had expired; it is renewed now.\n";
    c.sender = "A&B <x>";
    return c;
}

// Compact text, "/" as it is.
std::string plain(const Json& value) {
    Json::WriteOptions options;
    options.escapeSlash = false;
    return value.write(options);
}

// Starts from the last block because the card ends the message with or without a note: it is block
// 2 of three or block 1 of two. The pointer leads into the given message, so the message must
// outlive it, and the index must be in range.
const Json* child(const Json& blocks, std::size_t index) {
    return &blocks.toArray().back().find("child_blocks")->toArray()[index];
}

// The fields keep their order, so comparing the list checks order as well as text. The section
// must have fields, as the lookup is dereferenced directly.
QStringList facts(const Json& section) {
    QStringList out;
    for (const Json& field : section.find("fields")->toArray())
        out << field.find("text")->toQString();
    return out;
}

TEST(SlackMessages, FileNamesAreShortSlugsOfTheTitle) {
    // A title with no letters or digits falls back to "chat". The ten-word title stops after eight
    // words, at 39 characters, so there the word limit applies and not the length limit checked
    // below.
    const std::pair<const char*, const char*> cases[] = {
        {"Fix: the LOGIN page!!", "fix-the-login-page"},
        {"Über café 2", "über-café-2"},
        {"", "chat"},
        {"!!!", "chat"},
        {"one two three four five six seven eight nine ten",
         "one-two-three-four-five-six-seven-eight"},
    };
    for (const auto& [title, name] : cases)
        EXPECT_EQ(SlackMessages::fileName(QString::fromUtf8(title)), QString::fromUtf8(name))
            << title;
    // One unbroken word of 100 letters has no word boundary to stop at and is cut at 60
    // characters.
    EXPECT_EQ(SlackMessages::fileName(QString(100, 'a')), QString(60, 'a'));
}

TEST(SlackMessages, TheSharedChatLinkReadsBackAsTheSameOffer) {
    SharedChat c = chat();
    c.harness = "codex";
    c.title = "Fix the login page";
    EXPECT_EQ(SlackMessages::link("F0123ABCD", c),
              "corvane://chat/F0123ABCD?agent=codex&title=Fix%20the%20login%20page");
    // Unescaped, & and # would end the title early inside a query. The text before the x's is 22
    // characters, so the title has 152 and the offer keeps the first 120: those 22 and 98 x's.
    c.title = QString::fromUtf8("Ünïcode & more=yes #1 ") + QString(130, 'x');
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'750'000'000, Qt::UTC);
    const auto offer = SlackShare::offer(QUrl(SlackMessages::link("F9", c)), now);
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->title, c.title.left(120));
    EXPECT_EQ(offer->harness, "codex");
    EXPECT_EQ(offer->fileID, "F9");
}

TEST(SlackMessages, TheShareMessageForAPersonAndForAChannel) {
    const Json blocks = SlackMessages::message(chat(), "look", "F1", false);
    ASSERT_EQ(blocks.size(), 3u);
    // The heading is mrkdwn, where &, < and > are control characters, so the sender is escaped.
    // The plain summary line checked further down keeps the sender as typed.
    EXPECT_EQ(
        blocks.toArray()[0].write(),
        R"({"text":{"text":"*A&amp;B &lt;x&gt;* shared a Corvane chat with you","type":"mrkdwn"},"type":"section"})");
    EXPECT_EQ(
        blocks.toArray()[1].write(),
        R"({"elements":[{"elements":[{"style":{"bold":true},"text":"Note: ","type":"text"},{"text":"look","type":"text"}],"type":"rich_text_section"}],"type":"rich_text"})");
    const Json& card = blocks.toArray()[2];
    EXPECT_EQ(card.find("title")->write(), R"({"text":"Fix the login page","type":"plain_text"})");
    EXPECT_EQ(
        plain(*card.find("icon")),
        R"({"alt_text":"Corvane","image_url":"https://www.pelm.ai/apple-icon.png","type":"image"})");
    EXPECT_EQ(child(blocks, 0)->find("text")->find("text")->toQString(),
              "The token had expired; it is renewed now.");
    EXPECT_EQ(facts(*child(blocks, 1)),
              (QStringList{"*Agent*\nClaude Code", "*Length*\n12 turns", "*Folder*\nweb-app",
                           "*Branch*\nfeature/login"}));
    EXPECT_EQ(child(blocks, 2)->write(), R"({"type":"divider"})");
    EXPECT_EQ(
        plain(*child(blocks, 3)),
        R"({"elements":[{"style":"primary","text":{"text":"Open in Claude","type":"plain_text"},"type":"button","url":"corvane://chat/F1?agent=claude-code&title=Fix%20the%20login%20page"}],"type":"actions"})");
    EXPECT_EQ(child(blocks, 4)->find("elements")->toArray()[0].find("text")->toQString(),
              "Opens with Corvane on your computer. It\u2019s also in Corvane\u2019s search under "
              "*Shared with you*.");
    EXPECT_EQ(SlackMessages::summary(chat(), false),
              "A&B <x> shared a Corvane chat with you: Fix the login page");

    // Each change removes or alters one part: no sender reads "Someone", no folder and a branch of
    // "HEAD" drop those two facts, one turn is singular, and a summary equal to the title is left
    // out.
    SharedChat bare = chat();
    bare.sender.reset();
    bare.cwd.reset();
    bare.branch = "HEAD";
    bare.turns = 1;
    bare.summary = "Fix the login page";
    bare.imagesLeftOut = true;
    const Json channel = SlackMessages::message(bare, "", "F1", true);
    ASSERT_EQ(channel.size(), 2u);
    EXPECT_EQ(channel.toArray()[0].find("text")->find("text")->toQString(),
              "*Someone* shared a Corvane chat");
    EXPECT_EQ(facts(*child(channel, 0)), (QStringList{"*Agent*\nClaude Code", "*Length*\n1 turn"}));
    // Without a summary the facts are child 0, the divider 1 and the button 2, so the footer is
    // child 3 here and not 4.
    EXPECT_EQ(child(channel, 3)->find("elements")->toArray()[0].find("text")->toQString(),
              "Opens with Corvane on your computer. Its images were left out to fit.");
    EXPECT_EQ(SlackMessages::summary(bare, true),
              "Someone shared a Corvane chat: Fix the login page");
}

// The limits include the ellipsis: 1999 + 1 = 2000 characters for the note, 149 + 1 = 150 for the
// title and 299 + 1 = 300 for the summary.
TEST(SlackMessages, LongTextsAreCutAtTheirLimits) {
    SharedChat c = chat();
    c.title = QString(200, 't');
    c.summary = QString(400, '<');
    const Json blocks = SlackMessages::message(c, QString(2500, 'n'), "F1", false);
    const QString note = blocks.toArray()[1]
                             .find("elements")
                             ->toArray()[0]
                             .find("elements")
                             ->toArray()[1]
                             .find("text")
                             ->toQString();
    EXPECT_EQ(note, QString(1999, 'n') + QString::fromUtf8("…"));
    EXPECT_EQ(blocks.toArray()[2].find("title")->find("text")->toQString(),
              QString(149, 't') + QString::fromUtf8("…"));
    // Cutting comes before escaping. The 299 signs grow to 1196 characters as entities, and the
    // limit counts them as 299; the other order could also split an entity in half.
    QString summary = QString(299, '<') + QString::fromUtf8("…");
    summary.replace("<", "&lt;");
    EXPECT_EQ(child(blocks, 0)->find("text")->find("text")->toQString(), summary);
    // A summary of nothing but white space counts as none, so the first child is already the
    // section with the facts.
    c.summary = " \n ";
    EXPECT_EQ(child(SlackMessages::message(c, "", "F", false), 0)->find("fields") != nullptr, true);
}

TEST(SlackMessages, TheLinkMessageOfAWebSession) {
    IndexedSession web;
    web.harness = "vistrel";
    web.title = "Plan the launch";
    // Zero turns and an empty branch give no fact, which leaves the agent and the folder, labelled
    // "Repo" for a web session.
    web.turns = 0;
    web.cwd = "/work/launch";
    web.branch = "";
    const QUrl url("https://app.example.com/s/42");
    EXPECT_EQ(
        SlackMessages::linkSummary(web, "Dana", url, false),
        "Dana shared an Vistrel session with you: Plan the launch (https://app.example.com/s/42)");
    EXPECT_EQ(SlackMessages::linkSummary(web, "Dana", url, true),
              "Dana shared an Vistrel session: Plan the launch (https://app.example.com/s/42)");
    const Json blocks = SlackMessages::linkMessage(web, url, "D&D", "", true);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks.toArray()[0].find("text")->find("text")->toQString(),
              "*D&amp;D* shared an Vistrel session");
    EXPECT_EQ(facts(*child(blocks, 0)), (QStringList{"*Agent*\nVistrel", "*Repo*\nlaunch"}));
    EXPECT_EQ(child(blocks, 2)->find("elements")->toArray()[0].find("url")->toQString(),
              "https://app.example.com/s/42");
    EXPECT_EQ(child(blocks, 3)->find("elements")->toArray()[0].find("text")->toQString(),
              "Opens in Vistrel on the web.");
}

} // namespace
