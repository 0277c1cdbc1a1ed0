/*
 * Checks the words and flags that the restart rows, app controls, reason cards and prompts are
 * built from, without a window or an event loop. The helper functions make a plain session, ledger
 * and context, and a case then changes the few fields it is about. Those values go through the
 * static builders, and the finished strings and flags are compared. Time is an argument too,
 * either in the context or passed directly, so ages such as "5 minutes ago" come out the same on
 * every run.
 */
#include "menu/agents/HarnessRowGroup.h"
#include "menu/agents/RestartAppControl.h"
#include "menu/agents/RestartPrompts.h"
#include "menu/agents/RestartReasonCard.h"
#include "menu/agents/RestartSessionRow.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// A fixed instant rather than the machine's clock, because the expected texts contain ages counted
// back from it.
const QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(12, 0), QTimeZone::utc());
// 300 seconds before now, as epoch seconds in a double, which is the form a ledger stamp takes. A
// row words it as "5 minutes ago", a reason card as "5 min. ago".
const double fiveMinutesAgo = double(now.toSecsSinceEpoch() - 300);

// busy has three states: true is working, false is idle, and no value means the state is unknown.
// Terminal and folder stay unset, so a test that reads them sees the fallbacks unless it fills
// them in.
AgentSession session(qint32 pid, std::optional<bool> busy, bool inTmux) {
    AgentSession s;
    s.harness = "claude-code";
    s.pid = pid;
    // Epoch seconds, so far before fiveMinutesAgo that a change stamped there comes after the
    // session's start.
    s.started = 1000;
    s.tty = "ttys004";
    s.busy = busy;
    // Whether this path is set decides between a session that resumes itself in its pane and one
    // resumed by paste.
    if (inTmux)
        s.tmux = "/usr/bin/tmux";
    return s;
}

// The same stamp goes into the terminal and the desktop half, so one helper serves both session
// rows and desktop apps. cliRestartAt stays unset; tests of the connection update set it
// themselves.
SettingsChanges::State ledgerWith(const QString& harness, const QString& reason, double at) {
    SettingsChanges::State state;
    state.harnesses[harness].terminal = SettingsChanges::Stamp{at, reason};
    state.harnesses[harness].desktop = SettingsChanges::Stamp{at, reason};
    return state;
}

// Nothing is hovered, confirmed, restarting or listed and the ledger is empty, so whatever a test
// sees beyond the plain row comes from the field it set. home is what lets a folder be shortened
// to "~".
RestartSessionRow::Context context() {
    RestartSessionRow::Context c;
    c.now = now;
    c.home = "/home/ada";
    return c;
}

// The first half checks the fallbacks of a bare session: a general label, the device in place of
// the folder, and a general reason because the ledger is empty. The second half fills in the same
// session.
TEST(RestartSessionRow, LabelFolderAndReason) {
    AgentSession s = session(1, false, true);
    RestartSessionRow row = RestartSessionRow::make(s, false, context());
    EXPECT_EQ(row.label, "Terminal");
    // The two leading spaces belong to the value: they part the folder from the label when both
    // are drawn as one line.
    EXPECT_EQ(row.folder, "  ttys004");
    EXPECT_EQ(row.reason, "Started before your Corvane settings changed.");

    s.terminal = "Ghostty";
    s.cwd = "/home/ada/src/app";
    RestartSessionRow::Context c = context();
    c.ledger = ledgerWith("claude-code", "Corvane was turned off", fiveMinutesAgo);
    // Passing true puts the agent's name before the terminal in the label. The folder
    // /home/ada/src/app under the home /home/ada becomes ~/src/app.
    row = RestartSessionRow::make(s, true, c);
    EXPECT_EQ(row.label, "Claude Code · Ghostty");
    EXPECT_EQ(row.folder, "  ~/src/app");
    EXPECT_EQ(row.reason, "Started before Corvane was turned off (5 minutes ago).");
    // The hint is the row's reason followed by what a restart does. The ending names the tmux pane
    // because this session has a tmux path.
    EXPECT_EQ(row.linkHint, row.reason + " Restart quits it and resumes it in the same tmux pane.");
}

TEST(RestartSessionRow, TrailingElementAndMenu) {
    // tmux matters as much as busy. A working session with tmux offers no restart, while a working
    // one without it does. With an unknown state, tmux gives "Quit it when done" and no offer;
    // without tmux the plain link appears.
    const struct {
        const char* name;
        std::optional<bool> busy;
        bool tmux, restarting;
        RestartSessionRow::Trailing trailing;
        const char* text;
        bool offersRestart;
    } cases[] = {
        {"restarting wins", true, true, true, RestartSessionRow::Trailing::Restarting,
         "Restarting…", false},
        {"working", true, true, false, RestartSessionRow::Trailing::Working, "Working…", false},
        {"working, resumed by paste", true, false, false, RestartSessionRow::Trailing::Working,
         "Working…", true},
        {"unknown, resumes itself", std::nullopt, true, false,
         RestartSessionRow::Trailing::QuitWhenDone, "Quit it when done", false},
        {"unknown, resumed by paste", std::nullopt, false, false, RestartSessionRow::Trailing::Link,
         "", true},
        {"idle", false, true, false, RestartSessionRow::Trailing::Link, "", true},
    };
    for (const auto& c : cases) {
        const AgentSession s = session(7, c.busy, c.tmux);
        RestartSessionRow::Context ctx = context();
        // Restarting is recorded in the context by session id, not in the session. The first case
        // is therefore also busy, and shows that the id in this set outranks the working state.
        if (c.restarting)
            ctx.restarting.insert(s.id());
        const RestartSessionRow row = RestartSessionRow::make(s, false, ctx);
        EXPECT_EQ(row.trailing, c.trailing) << c.name;
        EXPECT_EQ(row.trailingText, c.text) << c.name;
        EXPECT_EQ(row.offersRestart, c.offersRestart) << c.name;
    }
    // Unknown state together with tmux is the case that shows "Quit it when done"; its hint is the
    // session's own help text, not one worded by the row.
    const AgentSession unknown = session(7, std::nullopt, true);
    EXPECT_EQ(RestartSessionRow::make(unknown, false, context()).trailingHint,
              unknown.unknownStateHelp());
}

// The hover card needs the pointer on this row's link and neither a pending confirmation nor a
// running restart. Each of these is broken on its own below.
TEST(RestartSessionRow, ConfirmationAndHoverCard) {
    const AgentSession s = session(9, false, true);
    RestartSessionRow::Context c = context();
    c.hovered = s.id();
    RestartSessionRow row = RestartSessionRow::make(s, false, c);
    EXPECT_TRUE(row.cardShown);
    EXPECT_EQ(row.linkTitle, "Restart");
    // hovered stays set, so it is the confirmation alone that hides the card.
    c.confirming = s.id();
    row = RestartSessionRow::make(s, false, c);
    EXPECT_FALSE(row.cardShown);
    EXPECT_EQ(row.linkTitle, "Confirm restart");
    // Cleared first, so that the next check fails to show the card because of the restart and not
    // the confirmation.
    c.confirming.reset();
    c.restarting.insert(s.id());
    EXPECT_FALSE(RestartSessionRow::make(s, false, c).cardShown);
    c.restarting.clear();
    c.hovered = session(10, false, true).id(); // another row's link
    EXPECT_FALSE(RestartSessionRow::make(s, false, c).cardShown);
}

// A session of a group as the alike-rows cases set it up: agent, terminal, folder (empty:
// none), device and tmux window (empty: none).
AgentSession listed(qint32 pid, const char* harness, const char* terminal, const char* cwd,
                    const char* tty, const char* window) {
    // Only the terminal name "tmux" gives the session a tmux path; "Ghostty" leaves it unset.
    AgentSession s = session(pid, false, QString(terminal) == "tmux");
    s.harness = harness;
    s.terminal = QString(terminal);
    // An empty argument leaves the field unset instead of storing an empty string, since a missing
    // folder makes the row fall back to the device.
    if (*cwd)
        s.cwd = QString(cwd);
    s.tty = tty;
    if (*window)
        s.tmuxWindow = QString(window);
    return s;
}

// Rows are alike when label and folder both match. They then get a suffix, chosen for the alike
// rows together: the tmux window if every one has a different window, otherwise the device. With
// windows main:1, main:2 and main:2, even the first row shows pts/4, although its own window is
// unique. Devices lose their /dev/ in a suffix but keep it when standing in for a folder.
TEST(RestartSessionRow, RowsThatReadAlikeGetWhatTellsThemApart) {
    const char* work = "/home/ada/work";
    const struct {
        const char* name;
        bool named;
        std::vector<AgentSession> sessions;
        std::vector<QString> folders;
    } cases[] = {
        {"two tmux windows in one folder",
         false,
         {listed(1, "claude-code", "tmux", work, "/dev/pts/4", "main:1"),
          listed(2, "claude-code", "tmux", work, "/dev/pts/5", "main:2")},
         {"  ~/work · main:1", "  ~/work · main:2"}},
        {"three alike, two of them panes of one window: the devices",
         false,
         {listed(1, "claude-code", "tmux", work, "/dev/pts/4", "main:1"),
          listed(2, "claude-code", "tmux", work, "/dev/pts/5", "main:2"),
          listed(3, "claude-code", "tmux", work, "/dev/pts/6", "main:2")},
         {"  ~/work · pts/4", "  ~/work · pts/5", "  ~/work · pts/6"}},
        {"a tmux server that did not say: the devices",
         false,
         {listed(1, "claude-code", "tmux", work, "/dev/pts/4", "main:1"),
          listed(2, "claude-code", "tmux", work, "/dev/pts/5", "")},
         {"  ~/work · pts/4", "  ~/work · pts/5"}},
        {"two tabs of one terminal, and a third row in another folder",
         false,
         {listed(1, "claude-code", "Ghostty", work, "/dev/pts/4", ""),
          listed(2, "claude-code", "Ghostty", work, "/dev/pts/7", ""),
          listed(3, "claude-code", "Ghostty", "/home/ada", "/dev/pts/8", "")},
         {"  ~/work · pts/4", "  ~/work · pts/7", "  ~"}},
        {"alike only in folder",
         false,
         {listed(1, "claude-code", "tmux", work, "/dev/pts/4", "main:1"),
          listed(2, "claude-code", "Ghostty", work, "/dev/pts/5", "")},
         {"  ~/work", "  ~/work"}},
        {"no folder: the devices already differ",
         false,
         {listed(1, "claude-code", "tmux", "", "/dev/pts/4", "main:1"),
          listed(2, "claude-code", "tmux", "", "/dev/pts/5", "main:2")},
         {"  /dev/pts/4", "  /dev/pts/5"}},
        {"another agent's session lists under its own row",
         false,
         {listed(1, "claude-code", "tmux", work, "/dev/pts/4", "main:1"),
          listed(2, "codex", "tmux", work, "/dev/pts/5", "main:2")},
         {"  ~/work", "  ~/work"}},
        {"named group: names tell two agents apart, not two of one",
         true,
         {listed(1, "hermes", "tmux", work, "/dev/pts/4", "main:1"),
          listed(2, "vistrel", "tmux", work, "/dev/pts/5", "main:2"),
          listed(3, "vistrel", "tmux", work, "/dev/pts/6", "dev:0")},
         {"  ~/work", "  ~/work · main:2", "  ~/work · dev:0"}},
    };
    for (const auto& c : cases) {
        RestartSessionRow::Context ctx = context();
        // Holds the row's own session as well as its neighbours; the row looks through it for
        // others that would read the same.
        ctx.listed = c.sessions;
        for (size_t i = 0; i < c.sessions.size(); ++i) {
            // named decides whether the agent's name is part of the label, and so whether two
            // agents in one folder count as alike.
            const RestartSessionRow row = RestartSessionRow::make(c.sessions[i], c.named, ctx);
            EXPECT_EQ(row.folder.toStdString(), c.folders[i].toStdString())
                << c.name << ", row " << i;
        }
    }
}

// After the app and the confirm title, make takes the id being confirmed, the ids restarting, the
// id hovered and the ledger. The calls below vary these to move the control through its states.
TEST(RestartAppControl, TitlesHintsAndCard) {
    // Launched at epoch second 500; the ledger times below are chosen around that number.
    DesktopAppRestart app{"Claude", "claude-code", QDateTime::fromSecsSinceEpoch(500)};
    RestartAppControl c = RestartAppControl::make(app, "Confirm", std::nullopt, {}, app.id(), {});
    EXPECT_EQ(c.linkTitle, "Restart");
    EXPECT_TRUE(c.cardShown);
    EXPECT_EQ(c.label, "Restart Claude");
    EXPECT_EQ(c.hint, "Your Corvane settings changed. Restart quits Claude and opens it again. A "
                      "reply in progress stops.");
    EXPECT_FALSE(c.stamp);

    // The reason is stored in lower case and capitalised when it opens the hint.
    SettingsChanges::State ledger = ledgerWith("claude-code", "the model changed to Opus", 400);
    c = RestartAppControl::make(app, "Confirm restart", app.id(), {}, app.id(), ledger);
    EXPECT_EQ(c.linkTitle, "Confirm restart");
    EXPECT_FALSE(c.cardShown);
    EXPECT_TRUE(c.hint.startsWith("The model changed to Opus. Restart quits Claude"));
    EXPECT_FALSE(c.connectionUpdate);
    // 600 is later than the launch at 500, so the running app predates the restart mark and
    // connectionUpdate turns true. Before this line the mark was unset and the flag false.
    ledger.harnesses["claude-code"].cliRestartAt = 600; // after the app's launch
    EXPECT_TRUE(
        RestartAppControl::make(app, "Confirm", std::nullopt, {}, {}, ledger).connectionUpdate);
    // The app is still hovered, so the missing card is due to the restart.
    c = RestartAppControl::make(app, "Confirm", std::nullopt, {app.id()}, app.id(), ledger);
    EXPECT_TRUE(c.restarting);
    EXPECT_FALSE(c.cardShown);
}

// The card takes its reason from the stamp and its age from the time passed in. Without a stamp
// the age is empty and a general sentence opens the text.
TEST(RestartReasonCard, Texts) {
    const QString effect = "Restart quits it and resumes it in the same tmux pane.";
    RestartReasonCard card = RestartReasonCard::session(std::nullopt, effect, now);
    EXPECT_EQ(card.when, "");
    EXPECT_EQ(card.reason, "Your Corvane settings changed. This session started before that, so "
                           "it's still on the old settings.");
    EXPECT_EQ(card.effect, effect);

    const SettingsChanges::Stamp stamp{fiveMinutesAgo, "Corvane was turned on"};
    card = RestartReasonCard::session(stamp, effect, now);
    EXPECT_EQ(card.when, "5 min. ago");
    EXPECT_TRUE(card.reason.startsWith("Corvane was turned on. This session"));
    // Computed when drawn: later, a later time.
    EXPECT_EQ(RestartReasonCard::session(stamp, effect, now.addSecs(3600)).when, "1 hr. ago");

    card = RestartReasonCard::desktop(stamp, false, "Claude", now);
    EXPECT_EQ(card.reason,
              "Corvane was turned on. Claude was open before that, so it still lists the old "
              "models.");
    EXPECT_EQ(card.effect, "Restart quits Claude and opens it again. A reply in progress stops.");
    // Against the call above, the stamp is gone and the flag is set: the opening turns general,
    // and the ending speaks of old settings instead of old models.
    EXPECT_EQ(RestartReasonCard::desktop(std::nullopt, true, "Claude", now).reason,
              "Your Corvane settings changed. Claude was open before that, so it still uses the "
              "old settings.");
}

TEST(RestartPrompts, Texts) {
    EXPECT_EQ(RestartPrompts::restartAllText(3), "3 sessions need a restart");
    EXPECT_EQ(RestartPrompts::restartAllTitle(false), "Restart all");
    EXPECT_EQ(RestartPrompts::restartAllTitle(true), "Confirm restart all");
    EXPECT_EQ(RestartPrompts::restartAllHint(2), "Quits 2 sessions and resumes each where it ran.");
    EXPECT_EQ(RestartPrompts::openSettingsHint("Ghostty"),
              "Opens Privacy & Security, Automation, where Pelm Corvane can be allowed to control "
              "Ghostty.");

    Harness codex;
    codex.harness = "codex";
    // Keyed by the agent's id, the same string as Harness::harness.
    const std::map<QString, QString> notes{{"codex", "Update Codex to 0.46.1"}};
    EXPECT_EQ(RestartPrompts::updateNote(codex, notes), QStringLiteral("Update Codex to 0.46.1"));
    codex.connected = true; // the note may stay, the row goes
    EXPECT_FALSE(RestartPrompts::updateNote(codex, notes));
    codex.harness = "pi";
    // Set back to false so that the missing entry for "pi" is the only thing left that can
    // suppress the note.
    codex.connected = false;
    EXPECT_FALSE(RestartPrompts::updateNote(codex, notes));
}

// One desktop app can share its agent's row when its name equals the row's name and the agent has
// no session to list. Otherwise a group goes under the row.
TEST(HarnessRowGroup, InlineAppSessionsAndUnlistedAgents) {
    Harness claude;
    claude.harness = "claude-code";
    claude.name = "Claude Code"; // its row name is "Claude"
    const DesktopAppRestart desk{"Claude", "claude-code", QDateTime::fromSecsSinceEpoch(500)};
    const DesktopAppRestart other{"Claude Helper", "claude-code",
                                  QDateTime::fromSecsSinceEpoch(500)};
    AgentSession mine = session(1, false, true);
    AgentSession stray = session(2, false, true);
    stray.harness = "hermes";
    SettingsChanges::State ledger;

    // The hermes session is handed in too, and does not stop the app from being inline: make
    // counts only what belongs to its own agent.
    HarnessRowGroup g = HarnessRowGroup::make(claude, {stray}, {desk}, ledger);
    ASSERT_TRUE(g.inlineApp);
    EXPECT_EQ(g.under, HarnessRowGroup::Under::Nothing);
    EXPECT_EQ(g.rowBottomPadding, 8);
    // The app was launched at 500, before this mark at 600, so a note appears under the inline app
    // and the row's bottom padding drops from 8 to 4.
    ledger.harnesses["claude-code"].cliRestartAt = 600;
    g = HarnessRowGroup::make(claude, {stray}, {desk}, ledger);
    EXPECT_EQ(g.under, HarnessRowGroup::Under::InlineNote);
    EXPECT_EQ(g.rowBottomPadding, 4);

    // A name that differs, a second app or a session: a group under the row instead.
    for (const auto& [sessions, apps] :
         std::vector<std::pair<std::vector<AgentSession>, std::vector<DesktopAppRestart>>>{
             {{}, {other}}, {{}, {desk, other}}, {{mine}, {desk}}}) {
        g = HarnessRowGroup::make(claude, sessions, apps, {});
        EXPECT_FALSE(g.inlineApp);
        EXPECT_EQ(g.under, HarnessRowGroup::Under::Sessions);
    }
    EXPECT_EQ(HarnessRowGroup::make(claude, {stray}, {}, {}).under,
              HarnessRowGroup::Under::Nothing);

    // What belongs to an agent with a row of its own is left out. Claude's session and app drop
    // away, and the hermes session remains.
    const auto unlisted = HarnessRowGroup::unlisted({claude}, {mine, stray}, {desk});
    ASSERT_EQ(unlisted.sessions.size(), 1u);
    EXPECT_EQ(unlisted.sessions[0].harness, "hermes");
    EXPECT_TRUE(unlisted.apps.empty());
}

} // namespace
