/*
 * Checks the functions that turn plain values into what the bar shows: the field's prompt and
 * marks, footer hints, count and empty texts, group headings, the conversation's height and
 * one-line session facts. Small builders make rows, drafts and states, and most tests walk a table
 * of named cases, changing only the fields a case depends on and comparing finished strings. No
 * window, model or scheduler is built. The one thing shared beyond a test is the web page lookup
 * set on IndexedSession, which the footer test installs after its table and takes away again.
 */
#include "commandbar/CommandBarView.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace CommandBarView;
using Mode = CommandBarModel::Mode;
using Phase = SendDraft::Phase;

namespace {

// The session ID is what follows the first colon of the key: "claude-code:a" gives "a", and a key
// without a colon, such as "a", gives an empty ID. The harness is not read from the key, so a row
// of another harness must pass it as well.
CommandBarRow row(const QString& key, bool running = false,
                  const QString& harness = "claude-code") {
    CommandBarRow r;
    r.session.key = key;
    r.session.harness = harness;
    r.session.sessionID = key.section(':', 1);
    r.running = running;
    return r;
}

CommandBarRow offer(const QString& id) {
    return CommandBarRow::of({id, "Chat", "codex", "Ann", {}});
}

// The people are numbered from "0", so a count is enough to tell nobody, one match and several
// apart. Without `link` the draft's Slack link stays unset, which is what separates the two kinds
// of sent draft.
SendDraft draft(Phase phase, int people = 0, bool link = false) {
    SendDraft d;
    d.phase = phase;
    for (int i = 0; i < people; ++i)
        d.people.push_back({QString::number(i), "P", std::nullopt, SlackPerson::Kind::person});
    if (link)
        d.slackLink = QUrl("https://slack.example/archives/C1/p1");
    return d;
}

// Starts from a default State, so a case spells out just the fields that differ and its
// expectation also covers the defaults of the rest.
template <typename F> State with(F change) {
    State s;
    change(s);
    return s;
}

// Flattens hints to "key label" so a whole footer compares as one list. A hint without a key, like
// a notice, becomes its label alone, with no leading space.
QStringList texts(const std::vector<Hint>& hints) {
    QStringList out;
    for (const Hint& h : hints)
        out << (h.key.isEmpty() ? h.label : h.key + " " + h.label);
    return out;
}

} // namespace

TEST(CommandBarView, PlaceholderLeadingMarkSendPrefixAndTrailingHint) {
    const struct {
        const char* name;
        State state;
        QString prompt;
        Mark mark;
        QString trailing;
        bool prefix; // "Send", the chat badge, "to" and the chip
    } cases[] = {
        {"quick", with([](State& s) { s.deepSearchAvailable = true; }), "Search sessions\u2026",
         Mark::Search, "\u21e5 Deep Search", false},
        {"quick without deep search", State{}, "Search sessions\u2026", Mark::Search, "", false},
        {"deep, empty thread", with([](State& s) { s.mode = Mode::Deep; }),
         "Ask about your sessions\u2026", Mark::Deep, "esc Back", false},
        {"deep, follow-up", with([](State& s) {
             s.mode = Mode::Deep;
             s.threadEmpty = false;
             // Work in progress changes what Escape offers: "Stop" here, where the idle deep
             // thread above has "Back".
             s.deepWorking = true;
         }),
         "Ask a follow-up\u2026", Mark::Deep, "esc Stop", false},
        {"choosing", with([](State& s) {
             s.mode = Mode::Send;
             s.send = draft(Phase::choosing());
         }),
         "@person or #channel", Mark::Send, "esc Back", true},
        {"writing", with([](State& s) {
             s.mode = Mode::Send;
             s.send = draft(Phase::writing());
         }),
         "Add a note\u2026", Mark::Send, "esc Back", true},
        {"sending", with([](State& s) {
             s.mode = Mode::Send;
             // While sending there is neither a prompt nor an Escape hint; the prefix stays.
             s.send = draft(Phase::sending("Packing the chat"));
         }),
         "", Mark::Send, "", true},
        {"sent with a link", with([](State& s) {
             s.mode = Mode::Send;
             // The link changes the whole field: a prompt to open Slack, the Slack mark and no
             // prefix. The next case, sent without a link, keeps the send look.
             s.send = draft(Phase::sent(), 0, true);
         }),
         "Press enter to go to Slack chat", Mark::Slack, "esc Back", false},
        {"sent without one", with([](State& s) {
             s.mode = Mode::Send;
             s.send = draft(Phase::sent());
         }),
         "", Mark::Send, "esc Back", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(prompt(c.state), c.prompt) << c.name;
        EXPECT_EQ(leadingMark(c.state), c.mark) << c.name;
        const auto hint = trailingHint(c.state);
        // An absent hint becomes a null QString, which Qt compares equal to the empty string in
        // the table.
        EXPECT_EQ(hint ? hint->key + " " + hint->label : QString(), c.trailing) << c.name;
        EXPECT_EQ(sendPrefix(c.state), c.prefix) << c.name;
    }
    EXPECT_EQ(fieldSize(State{}), 18);
    EXPECT_EQ(fieldSize(with([](State& s) { s.mode = Mode::Deep; })), 15);
}

// No case here sets the mode: a draft alone is enough to bring up the send hints. The order of
// precedence shows in cases that meet two conditions at once, such as a notice over an open
// preview.
TEST(CommandBarView, FooterTakesTheFirstSituationThatApplies) {
    CommandBarRow web = row("vistrel:w1", false, "vistrel");
    const struct {
        const char* name;
        State state;
        QStringList hints;
    } cases[] = {
        {"a notice wins",
         with([](State& s) {
             s.notice = "Would resume it";
             s.previewShown = true;
         }),
         {"Would resume it"}},
        {"preview of a running row",
         with([](State& s) {
             s.previewShown = true;
             s.selected = row("claude-code:a", true);
         }),
         {"space Close", "\u21b5 Open", "\u2191\u2193 Next"}},
        {"sending", with([](State& s) { s.send = draft(Phase::sending("Uploading")); }), {}},
        {"failed",
         with([](State& s) { s.send = draft(Phase::failed("No")); }),
         {"\u21b5 Try again"}},
        {"choosing nobody", with([](State& s) { s.send = draft(Phase::choosing()); }), {}},
        {"choosing one",
         with([](State& s) { s.send = draft(Phase::choosing(), 1); }),
         {"\u21b5 Choose"}},
        {"choosing two",
         with([](State& s) { s.send = draft(Phase::choosing(), 2); }),
         {"\u21b5 Choose", "\u2191\u2193 Next"}},
        {"writing",
         with([](State& s) { s.send = draft(Phase::writing()); }),
         {"\u21b5 Send", "\u232b Change"}},
        {"sent", with([](State& s) { s.send = draft(Phase::sent()); }), {"\u21b5 Done"}},
        {"sent with a link",
         with([](State& s) { s.send = draft(Phase::sent(), 0, true); }),
         {"\u21b5 Open in Slack"}},
        {"a question to send", with([](State& s) { s.canSend = true; }), {"\u21b5 Send"}},
        {"an answer working",
         with([](State& s) {
             // The selected row would offer Resume by itself; a working answer leaves the footer
             // empty instead.
             s.deepWorking = true;
             s.selected = row("claude-code:a");
         }),
         {}},
        {"an offer", with([](State& s) { s.selected = offer("F1"); }), {"\u21b5 Continue here"}},
        {"a session that can do everything",
         with([](State& s) {
             s.selected = row("claude-code:a");
             s.canPreview = true;
             s.canSendSelected = true;
             s.sendHintKey = "Shift+.";
         }),
         {"\u21b5 Resume", "space Preview", "Super+\u21b5 Fork", "Shift+. Send Chat"}},
        {"an OpenCode session",
         with([](State& s) { s.selected = row("opencode:o", false, "opencode"); }),
         {"\u21b5 Resume"}},
        {"nothing selected", State{}, {}},
        {"a session whose id could read as an option",
         with([](State& s) {
             // The ID becomes "--continue", which a command line would take for an option. Resume
             // and Fork are therefore missing, while Preview remains.
             s.selected = row("claude-code:--continue");
             s.canPreview = true;
         }),
         {"space Preview"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(texts(footer(c.state)), c.hints) << c.name;

    // Only the send hint takes clicks.
    const auto hints = footer(cases[13].state);
    // Index 13 is the case "a session that can do everything", whose last hint is Send Chat and
    // whose first is Resume. Adding or removing a case before it shifts the index.
    EXPECT_TRUE(hints.back().sends);
    EXPECT_FALSE(hints.front().sends);
    // The lookup is static, so it reaches `openLabel` and `footer` without being passed in. It
    // knows pages for one harness only; a session with a page reads "Open" instead of "Resume",
    // and is sent as a link instead of a chat.
    IndexedSession::setWebPages([](const QString& harness, const QString& id) {
        return harness == "vistrel" ? std::optional<QUrl>("https://service.example/s/" + id)
                                    : std::nullopt;
    });
    EXPECT_EQ(openLabel(web), "Open");
    State sendsLink = with([&](State& s) {
        s.selected = web;
        s.canSendSelected = true;
    });
    EXPECT_EQ(footer(sendsLink).back().label, "Send Link");
    // Cleared so that later tests in this process do not see the lookup. The checks above are
    // EXPECTs, which do not return early, so a failed one still reaches this line.
    IndexedSession::setWebPages(nullptr);
    EXPECT_EQ(openLabel(std::nullopt), "Resume");
}

TEST(CommandBarView, CountTextAndEmptyStates) {
    const struct {
        const char* name;
        State state;
        QString count;
        Empty empty;
    } cases[] = {
        {"first indexing",
         with([](State& s) {
             s.progress = {3, 20, true};
         }),
         "Indexing 3 of 20",
         {"Reading your sessions\u2026", "3 of 20"}},
        {"a small indexing",
         with([](State& s) {
             // With 8 files the count stays on sessions, where 20 gave "Indexing 3 of 20"; the
             // empty text reports the progress in both cases.
             s.progress = {3, 8, true};
         }),
         "0 sessions",
         {"Reading your sessions\u2026", "3 of 8"}},
        {"send mode",
         with([](State& s) { s.mode = Mode::Send; }),
         "Slack",
         {"No sessions yet",
          "Sessions from Claude Code, Codex, OpenCode, Pi and Vistrel appear here."}},
        {"deep search",
         with([](State& s) { s.mode = Mode::Deep; }),
         "Deep Search",
         {"No sessions yet",
          "Sessions from Claude Code, Codex, OpenCode, Pi and Vistrel appear here."}},
        {"words, deep search available",
         with([](State& s) {
             s.hasTerms = true;
             s.total = 120;
             // Sets the last member of Empty to true; the same search without deep search has it
             // false.
             s.deepSearchAvailable = true;
         }),
         "0 of 120",
         {"No session mentions that", "", true}},
        {"words without it",
         with([](State& s) {
             s.hasTerms = true;
             s.rows = 7;
             s.total = 120;
         }),
         "7 of 120",
         {"No session mentions that", "", false}},
        {"one session",
         with([](State& s) { s.total = 1; }),
         "1 sessions",
         {"No sessions yet",
          "Sessions from Claude Code, Codex, OpenCode, Pi and Vistrel appear here."}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(countText(c.state), c.count) << c.name;
        // Asked even for the case with 7 rows, which still gets the no-match text: `empty` does
        // not check whether rows exist, so that is left to its caller.
        EXPECT_EQ(empty(c.state), c.empty) << c.name;
    }
}

TEST(CommandBarView, HeadingsNameEachGroupOnce) {
    // The rows must already be in group order, since a heading stands only on the row that starts
    // a group; "-" marks a row without one.
    const std::vector<CommandBarRow> recent{offer("F1"),    offer("F2"), row("a", true),
                                            row("b", true), row("c"),    row("d")};
    QStringList got;
    for (size_t i = 0; i < recent.size(); ++i)
        got << heading(recent, i, false).value_or("-");
    EXPECT_EQ(got, QStringList({"SHARED WITH YOU", "-", "RUNNING", "-", "RECENT", "-"}));
    got.clear();
    for (size_t i = 0; i < recent.size(); ++i)
        got << heading(recent, i, true).value_or("-");
    // With the last argument true, running and recent rows form one group, headed only at its
    // first row, index 2.
    EXPECT_EQ(got, QStringList({"SHARED WITH YOU", "-", "ON THIS COMPUTER", "-", "-", "-"}));
    // With no shared chats above it, the single group needs no heading to set it apart.
    EXPECT_EQ(heading({row("a", true)}, 0, true), std::nullopt);
}

TEST(CommandBarView, ConversationHeightFollowsTheThreadWithinTheBarsLimits) {
    // Quick mode keeps 452 however tall the thread. The Deep results fit the thread plus 98, held
    // between 452 and 640: 400 gives 498, 0 is raised to 452, and 900 would be 998 but stops at
    // 640.
    EXPECT_EQ(conversationHeight(true, Mode::Quick, 900), 452);
    EXPECT_EQ(conversationHeight(true, Mode::Deep, 400), 498);
    EXPECT_EQ(conversationHeight(false, Mode::Deep, 0), 452);
    EXPECT_EQ(conversationHeight(false, Mode::Deep, 900), 640);
}

TEST(CommandBarView, FactsAndTheOpeningLine) {
    // The present is passed in as a fixed time, so the ages below do not depend on the clock: 30 s
    // back reads "now", three hours back "3h".
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    IndexedSession s;
    s.harness = "claude-code";
    s.updated = now.addSecs(-30);
    s.turns = 1;
    // No folder is set yet, so its part is left out along with its separator.
    EXPECT_EQ(facts(s, now), "Claude Code \u00b7 now \u00b7 1 turn");
    s.cwd = "/srv/app";
    s.turns = 12;
    s.updated = now.addSecs(-3 * 3600);
    EXPECT_EQ(facts(s, now), "Claude Code \u00b7 /srv/app \u00b7 3h \u00b7 12 turns");
    s.turns = 0;
    EXPECT_TRUE(facts(s, now).endsWith("0 turns"));
    // A folder may be named with line breaks; its facts stay on one line.
    s.cwd = "/srv/two\nlines\r\u2028app";
    // Every line-breaking character turns into a space of its own and runs are not collapsed: "\n"
    // leaves one space, "\r" followed by U+2028 leaves two.
    EXPECT_EQ(facts(s, now), "Claude Code \u00b7 /srv/two lines  app \u00b7 3h \u00b7 0 turns");

    using Chat = CommandBarModel::OpeningChat;
    EXPECT_EQ(openingLine(Chat{"claude-code", "Fix the login race", std::nullopt}),
              "Opening \u201cFix the login race\u201d in Claude\u2026");
    // An empty title gives "the chat" without quotation marks.
    EXPECT_EQ(openingLine(Chat{"codex", "", std::nullopt}), "Opening the chat in Codex\u2026");
    // A message in the third member replaces the whole line; neither title nor harness appears.
    EXPECT_EQ(openingLine(Chat{"codex", "x", "That chat is no longer in Slack."}),
              "That chat is no longer in Slack.");
    const QString longTitle = QString(60, 'a');
    // The 60 letters are cut to 47 plus an ellipsis, 48 characters in all, inside the quotation
    // marks.
    EXPECT_EQ(openingLine(Chat{"pi", longTitle, std::nullopt}),
              "Opening \u201c" + QString(47, 'a') + "\u2026\u201d in Pi\u2026");
}
