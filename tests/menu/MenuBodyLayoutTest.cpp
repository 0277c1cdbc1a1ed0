/*
 * Checks the pure layout step of the menu body: an Input with the account, CLI and restart state
 * goes into layout(), and a Column of elements in order, with paddings and texts, comes out. No
 * window or QML is involved. describe() turns a column into one line, so a single comparison
 * covers keys, order and paddings, while texts, counts and sessions are checked on the elements
 * themselves. Several tests change one Input step by step, so a later expectation also depends on
 * the fields set before it.
 */
#include "menu/panel/MenuBodyLayout.h"

#include <QDateTime>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

using namespace MenuBodyLayout;

// The id is what sessions, apps and displayHarnesses refer to; the name is only the label.
Harness agent(const char* id, const char* name) {
    Harness h;
    h.harness = id;
    h.name = name;
    h.installed = true;
    return h;
}

AISpend::Source source(const char* id) {
    AISpend::Source s;
    s.id = id;
    s.name = id;
    return s;
}

// The default start of 100 matches the start time app() uses, so a settings change at 500 is later
// than both.
AgentSession session(const char* harness, qint32 pid, double started = 100) {
    AgentSession s;
    s.harness = harness;
    s.pid = pid;
    s.started = started;
    return s;
}

DesktopAppRestart app(const char* name, const char* harness) {
    return {name, harness, QDateTime::fromSecsSinceEpoch(100, Qt::UTC)};
}

// One word per element, with its paddings when it has any: "separator 16/9".
QString describe(const Column& column) {
    // Paddings are left out only when both are 0, so a bare "codex" also asserts 0/0, and
    // "signInError 4/0" asserts the zero below it.
    QStringList words;
    for (const Element& e : column.elements) {
        QString word = e.key;
        if (e.top || e.bottom)
            word += QStringLiteral(" %1/%2").arg(e.top).arg(e.bottom);
        words << word;
    }
    return words.join(", ");
}

// The cases fix an order of precedence for the top element: a CLI problem comes before everything,
// even a sign-in under way; signing in comes before an unread account; the sign-in row is what
// remains. The connection alone sets the column's top, 17 or 10, and whether Connectors is listed.
// The separator's top is 16 when connected; signed out it is 12 under a card and 6 under the
// sign-in rows.
TEST(MenuBodyLayout, TheTopAreaAndItsPaddingsFollowTheStateTable) {
    const struct {
        const char* state;
        std::optional<CLIProblem> problem;
        bool connected, unavailable, signingIn;
        double columnTop;
        const char* body;
        // Last and with a default, so that only the unread cases need to name it.
        bool unread = false;
    } cases[] = {
        {"problem, connected", CLIProblem::missing, true, false, false, 17,
         "cliProblem, separator 16/9, account, connectors, settings, quit"},
        {"problem, signed out", CLIProblem::outdated, false, false, true, 10,
         "cliProblem, separator 12/9, account, settings, quit"},
        {"usage unavailable", std::nullopt, true, true, false, 17,
         "usageFailed, separator 16/9, account, connectors, settings, quit"},
        {"connected", std::nullopt, true, false, false, 17,
         "usageSection, separator 16/9, account, connectors, settings, quit"},
        {"signing in", std::nullopt, false, false, true, 10,
         "signingIn, separator 6/9, account, settings, quit"},
        {"signed out", std::nullopt, false, false, false, 10,
         "signIn, separator 6/9, account, settings, quit"},
        // No status read yet, and the read failed: a card with Retry, never the sign-in row.
        {"status unread", std::nullopt, false, false, false, 10,
         "accountFailed, separator 12/9, account, settings, quit", true},
        {"status unread, signing in", std::nullopt, false, false, true, 10,
         "signingIn, separator 6/9, account, settings, quit", true},
        {"status unread, problem", CLIProblem::missing, false, false, false, 10,
         "cliProblem, separator 12/9, account, settings, quit", true},
    };
    for (const auto& c : cases) {
        Input in;
        in.cliProblem = c.problem;
        in.connected = c.connected;
        in.usageUnavailable = c.unavailable;
        in.signingIn = c.signingIn;
        in.accountUnread = c.unread;
        const Column column = layout(in);
        EXPECT_EQ(column.top, c.columnTop) << c.state;
        // Bottom and side do not depend on the state, so they are the same for every case.
        EXPECT_EQ(column.bottom, 7);
        EXPECT_EQ(column.side, 17);
        EXPECT_EQ(describe(column), c.body) << c.state;
    }
}

TEST(MenuBodyLayout, TheSignInErrorAndTheMessageLineGiveWayToACLIProblem) {
    Input in;
    in.signInError = QStringLiteral("Sign-in timed out.");
    in.message = QStringLiteral("Saved.");
    // The message stands between two separators. The lower one is there because something lies
    // between it and the upper one; with neither message nor rows it would double the first.
    EXPECT_EQ(describe(layout(in)), "signIn, signInError 4/0, separator 6/9, message 0/8, "
                                    "separator.bottom 2/2, account, settings, quit");

    // A failed sign-out wins over the general message.
    in.signOutError = QStringLiteral("Couldn't sign out: offline");
    in.signingIn = true;
    const Column out = layout(in);
    EXPECT_EQ(out.elements[0].key, "signingIn");
    EXPECT_EQ(out.elements[1].text, "Sign-in timed out.");
    EXPECT_EQ(out.elements[3].text, "Couldn't sign out: offline");

    // A CLI problem: no sign-in error, no message and so no second separator without rows.
    in.cliProblem = CLIProblem::missing;
    EXPECT_EQ(describe(layout(in)), "cliProblem, separator 12/9, account, settings, quit");
    // With rows shown the second separator stays.
    in.shown = {Row(source("openai"))};
    EXPECT_EQ(describe(layout(in)),
              "cliProblem, separator 12/9, spend:openai, separator.bottom 2/2, "
              "account, settings, quit");
}

// The CLI's "Try Refresh." names a button of the settings card; under a card with Retry, or
// under the sign-in row, the text names the control beside it instead.
TEST(MenuBodyLayout, ACLIMessageNamesTheControlShownBesideIt) {
    const QString failed = QStringLiteral("CLI request failed. Try Refresh.");
    const struct {
        const char* state;
        bool connected, unavailable, unread;
        const char* message;
        const char* signInError;
    } cases[] = {
        {"account unread", false, false, true, "CLI request failed. Click Retry.",
         "CLI request failed. Click Retry."},
        {"usage failed", true, true, false, "CLI request failed. Click Retry.", nullptr},
        {"signed out", false, false, false,
         "CLI request failed. Try again: Settings \u2192 Refresh.",
         "CLI request failed. Click Sign in to Pelm Corvane to try again."},
        {"usage shown", true, false, false,
         "CLI request failed. Try again: Settings \u2192 Refresh.", nullptr},
    };
    for (const auto& c : cases) {
        Input in;
        in.connected = c.connected;
        in.usageUnavailable = c.unavailable;
        in.accountUnread = c.unread;
        in.message = failed;
        // A connected account has no sign-in row for an error to belong to, so those cases expect
        // an empty text.
        if (!c.connected)
            in.signInError = failed;
        // Both stay empty when the column has no such element, so comparing with "" also covers a
        // missing line.
        QString message, signInError;
        for (const Element& e : layout(in).elements) {
            if (e.kind == Kind::Message)
                message = e.text;
            if (e.kind == Kind::SignInError)
                signInError = e.text;
        }
        EXPECT_EQ(message, c.message) << c.state;
        EXPECT_EQ(signInError, c.signInError ? c.signInError : "") << c.state;
    }
    // A sign-in that used connectors says itself to sign in again.
    EXPECT_EQ(nextStep("CLI request failed. Try Refresh. Sign in again to continue without "
                       "connectors.",
                       Kind::SignInError, Kind::SignIn),
              "CLI request failed. Sign in again to continue without connectors.");
    // Other texts pass as they are.
    EXPECT_EQ(nextStep("Saved. Start a new harness session to use this change.", Kind::Message,
                       Kind::AccountFailed),
              "Saved. Start a new harness session to use this change.");
}

TEST(MenuBodyLayout, RowsRestartPromptsAndTheFoldedGroupComeInTheirOrder) {
    Input in;
    in.connected = true;
    in.restartNote = QStringLiteral("Codex didn't quit. Quit it, then open it again.");
    in.shown = {Row(agent("codex", "Codex")), Row(source("openai"))};
    // A folded list adds a single otherHarnesses element that carries its rows, so neither pi nor
    // cursor appears in the column itself.
    in.folded = std::vector<Row>{Row(agent("pi", "Pi")), Row(source("cursor"))};
    in.displayHarnesses = {"codex", "pi"};
    // One restartable session: no restart-all row.
    in.restartableSessions = 1;
    // A session of an agent that is neither installed nor connected goes to the named group.
    in.restartSessions = {session("codex", 1), session("hermes", 2)};
    const Column column = layout(in);
    EXPECT_EQ(describe(column), "usageSection, separator 16/9, restartNote 0/10, codex, "
                                "spend:openai, otherHarnesses, restartGroup 0/10, "
                                "separator.bottom 2/2, account, connectors, settings, quit");
    // Counted from 0: usageSection, separator, restartNote, codex, spend:openai, otherHarnesses,
    // restartGroup.
    const Element& group = column.elements[6];
    ASSERT_EQ(group.sessions.size(), 1u);
    EXPECT_EQ(group.sessions[0].harness, "hermes");
    ASSERT_EQ(column.elements[3].group.sessions.size(), 1u) << "shown only under its agent";
    EXPECT_EQ(column.elements[5].folded.size(), 2u);

    // From two sessions on, the restart-all row comes in after the note and before the agents, so
    // index 3, codex until now, is restartAll and the rows move down by one.
    in.restartableSessions = 2;
    const Column two = layout(in);
    EXPECT_EQ(two.elements[3].key, "restartAll");
    EXPECT_EQ(two.elements[3].count, 2);
    EXPECT_EQ(two.elements[3].bottom, 8);
}

// An app goes into the agent's row only if it is the sole thing to restart and its name fits;
// otherwise it gets restart rows, so inlineApp and restartRows are never both true. A pending
// change adds a note, dotted for an inline app and plain above restart rows, but none when nothing
// is running. Only the dotted note narrows the row's bottom, from 8 to 4.
TEST(MenuBodyLayout, AnAgentsOwnDesktopAppIsShownInlineOnlyAlone) {
    Input in;
    const Harness claude = agent("claude-code", "Claude Code");
    in.displayHarnesses = {"claude-code"};

    const struct {
        const char* what;
        std::vector<AgentSession> sessions;
        std::vector<DesktopAppRestart> apps;
        bool signal;
        bool inlineApp;
        double rowBottom;
        AgentGroup::Note note;
        bool restartRows;
    } cases[] = {
        {"the app of the row's name",
         {},
         {app("Claude", "claude-code")},
         false,
         true,
         8,
         AgentGroup::Note::none,
         false},
        {"with an update pending",
         {},
         {app("Claude", "claude-code")},
         true,
         true,
         4,
         AgentGroup::Note::dotted,
         false},
        {"an app of another name",
         {},
         {app("Conductor", "claude-code")},
         true,
         false,
         8,
         AgentGroup::Note::plain,
         true},
        {"two apps",
         {},
         {app("Claude", "claude-code"), app("Conductor", "claude-code")},
         false,
         false,
         8,
         AgentGroup::Note::none,
         true},
        {"a session beside the app",
         {session("claude-code", 7)},
         {app("Claude", "claude-code")},
         false,
         false,
         8,
         AgentGroup::Note::none,
         true},
        {"nothing to restart", {}, {}, true, false, 8, AgentGroup::Note::none, false},
    };
    for (const auto& c : cases) {
        in.restartSessions = c.sessions;
        in.restartApps = c.apps;
        // Cleared for each case, or a change signalled in one would still be pending in the next,
        // such as "two apps", which expects no note.
        in.settingsChanges = {};
        // 500 is later than the start of 100 that the sessions and apps carry, so they are running
        // with settings from before the change.
        if (c.signal)
            in.settingsChanges.includeRestart("claude-code", 500);
        const AgentGroup g = agentGroup(claude, in);
        EXPECT_EQ(g.inlineApp.has_value(), c.inlineApp) << c.what;
        EXPECT_EQ(g.rowBottom, c.rowBottom) << c.what;
        EXPECT_EQ(g.note, c.note) << c.what;
        EXPECT_EQ(g.restartRows, c.restartRows) << c.what;
        // The agent's own restarts never reach the named group at the bottom.
        in.shown = {Row(claude)};
        for (const Element& e : layout(in).elements)
            EXPECT_NE(e.kind, Kind::RestartGroup) << c.what;
    }
}

TEST(MenuBodyLayout, CommandQIsAbsentInThePreview) {
    Input in;
    EXPECT_TRUE(layout(in).elements.back().shortcut);
    in.isPreview = true;
    // The kind is checked too, so that a missing shortcut cannot come from some other element
    // having ended up last.
    EXPECT_EQ(layout(in).elements.back().kind, Kind::Quit);
    EXPECT_FALSE(layout(in).elements.back().shortcut);
}

} // namespace
