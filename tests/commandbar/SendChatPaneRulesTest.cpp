/*
 * Checks describe(), which turns a draft and a flag for recent recipients into everything the pane
 * shows. The first test stays in the choosing phase, the second goes through writing, sent, failed
 * and sending. Both change a single draft step by step, so each check also depends on the fields
 * set before it, and reordering them changes what is tested.
 */
#include "commandbar/SendChatPaneRules.h"

#include <gtest/gtest.h>

namespace {

using namespace SendChatPaneRules;

const SlackPerson ann{"U1", "Ann Lee", QString("ann@x.io"), SlackPerson::Kind::person};
const SlackPerson ops{"C2", "ops", std::nullopt, SlackPerson::Kind::channel};

// The least a draft needs here: no people, recipient or problem, so each test adds just what it is
// about.
Draft draft(Phase phase) {
    Draft d;
    d.session.harness = "claude-code";
    d.session.title = "Fix it";
    d.phase = phase;
    return d;
}

TEST(SendChatPaneRules, ChoosingShowsPeopleUnderTheirLabelOrAHint) {
    // Spaces and the signs @ and # alone count as nothing typed; one letter after them is already
    // a search.
    EXPECT_TRUE(lately(""));
    EXPECT_TRUE(lately(" @# "));
    EXPECT_FALSE(lately("#o"));
    Draft d = draft(Phase::choosing);
    // The recent flag decides the label first, whatever the list holds. Otherwise it depends on
    // whether there are people, channels or both.
    const std::tuple<std::vector<SlackPerson>, bool, bool, QString> labels[] = {
        {{ann, ops}, true, false, "SENT TO LATELY"},
        {{ops}, false, false, "CHANNELS"},
        {{ann, ops}, false, true, "PEOPLE & CHANNELS"},
        {{ann}, false, false, "PEOPLE"},
    };
    for (const auto& [people, recent, looking, label] : labels) {
        d.people = people;
        d.looking = looking;
        d.highlighted = "C2";
        const Pane pane = describe(d, recent);
        EXPECT_EQ(pane.content, Content::People);
        EXPECT_EQ(pane.label, label);
        EXPECT_EQ(pane.dimmed, looking);
        for (const Row& row : pane.rows) {
            // In the last case only Ann is listed, so the highlighted C2 matches no row and
            // nothing is selected.
            EXPECT_EQ(row.selected, row.person.id == "C2");
            // A channel is marked with #, a person with initials: Ann Lee gives AL.
            EXPECT_EQ(row.mark, row.person.isChannel() ? "#" : "AL");
        }
    }
    // The list still holds Ann from the last pass, so this also shows that a problem takes
    // precedence over people.
    d.problem = "Slack couldn\u2019t be reached.";
    EXPECT_EQ(describe(d, false).content, Content::Hint);
    EXPECT_TRUE(describe(d, false).warning);
    // Both have to go before the hints can be checked, since a problem or a filled list would be
    // shown instead.
    d.problem.reset();
    d.people.clear();
    const std::tuple<bool, bool, QString> hints[] = {
        {true, false, "Looking in Slack\u2026"},
        {false, true, "Type a name or #channel in Slack"},
        {false, false, "No matching person or channel in Slack"},
    };
    for (const auto& [looking, recent, hint] : hints) {
        d.looking = looking;
        EXPECT_EQ(describe(d, recent).hint, hint);
        EXPECT_FALSE(describe(d, recent).warning);
    }
}

TEST(SendChatPaneRules, WritingAndTheOutcomeSayWhatTheRecipientGets) {
    Draft d = draft(Phase::writing);
    d.recipient = ops;
    EXPECT_EQ(describe(d, false).explanation,
              "Posted to #ops in Slack from you, with a button that opens the chat: anyone in the "
              "channel with Corvane on their computer can continue it.");
    // With no recipient the texts fall back to "they" and "them" instead of a name.
    d.recipient.reset();
    EXPECT_FALSE(describe(d, false).recipient);
    EXPECT_TRUE(describe(d, false).explanation.startsWith("They get it as a Slack message"));

    d.phase = Phase::sent;
    d.imagesLeftOut = true;
    EXPECT_EQ(describe(d, false).title, "Sent to them");
    EXPECT_TRUE(describe(d, false).detail.endsWith("\nIts images were left out so it would fit."));
    d.recipient = ops;
    EXPECT_EQ(describe(d, false).detail,
              "It\u2019s in #ops with a button that opens it in Corvane.\nIts images were left out "
              "so it would fit.");
    EXPECT_EQ(describe(d, false).mark, Mark::Sent);

    // The recipient and the left-out images are still set from above, yet the detail mentions
    // neither: nothing was delivered. The title is the phase's own text, as it is while sending.
    d.phase = Phase::failed;
    d.phaseText = "Slack couldn\u2019t be reached.";
    EXPECT_EQ(describe(d, false).title, "Slack couldn\u2019t be reached.");
    EXPECT_EQ(describe(d, false).detail, "Nothing was sent. Press Enter to try again.");
    d.phase = Phase::sending;
    d.phaseText = "Uploading the chat";
    EXPECT_EQ(describe(d, false).mark, Mark::Working);
    EXPECT_EQ(describe(d, false).title, "Uploading the chat");
    EXPECT_EQ(describe(d, false).detail, "");
}

} // namespace
