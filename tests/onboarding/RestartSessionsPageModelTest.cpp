/*
 * Checks what the restart page derives from a list of agent sessions: the control and texts of
 * each row, and the title and buttons of the page. session() makes one session and of() wraps
 * several in a State, filling restartable by the same rule for each test. The tests then adjust
 * single fields and pass the state to row() or make(), which return plain values to compare.
 */
#include "onboarding/agents/RestartSessionsPageModel.h"

#include "support/QtPrinters.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using State = RestartSessionsPageModel::State;
using Control = RestartSessionsPageModel::Control;

// A session in tmux comes back by itself; one in a plain terminal does not.
AgentSession session(qint32 pid, std::optional<bool> busy, bool tmux = true,
                     std::optional<QString> folder = std::nullopt) {
    // All sessions share harness, start time and terminal, so two made with the same options
    // differ only in pid.
    AgentSession s;
    s.harness = "codex";
    s.pid = pid;
    s.started = 1767225600;
    s.busy = busy;
    s.terminal = "kitty";
    if (tmux) {
        s.tmux = "%1";
        s.tmuxSocket = {"-L", "default"};
    }
    s.cwd = std::move(folder);
    return s;
}

State of(std::vector<AgentSession> sessions) {
    State s;
    s.home = QDir::homePath();
    s.sessions = std::move(sessions);
    // busy is optional, and an empty one does not equal false. A session whose state is unknown
    // therefore stays out of restartable, as does a working one.
    for (const AgentSession& x : s.sessions)
        if (x.resumesOnItsOwn() && x.busy == false)
            s.restartable.push_back(x);
    return s;
}

TEST(RestartSessionsPageModel, EachRowGetsTheControlItsStateAllows) {
    const AgentSession idle = session(1, false), other = session(2, false),
                       working = session(3, true), unknown = session(4, std::nullopt),
                       unknownPlain = session(5, std::nullopt, false),
                       restarting = session(6, false);
    // Sessions 1, 2 and 6 end up in restartable, so idle is not alone and its row keeps its own
    // button.
    State s = of({idle, other, working, unknown, unknownPlain, restarting});
    s.restarting = {restarting.id()};
    s.confirming = other.id();
    // With the state unknown, the tmux session offers Copy but the plain one Restart. Session 6 is
    // restartable as well, yet being listed in restarting decides its control.
    const std::pair<AgentSession, Control> cases[] = {
        {idle, Control::Restart},         {other, Control::Restart},
        {working, Control::Working},      {unknown, Control::Copy},
        {unknownPlain, Control::Restart}, {restarting, Control::Restarting},
    };
    for (const auto& [x, control] : cases)
        EXPECT_EQ(RestartSessionsPageModel::row(x, s).control, control) << x.pid;
    // other and idle differ only in pid, so this shows that the confirmation stays with one row.
    EXPECT_TRUE(RestartSessionsPageModel::row(other, s).confirming);
    EXPECT_FALSE(RestartSessionsPageModel::row(idle, s).confirming);
    EXPECT_EQ(RestartSessionsPageModel::row(unknown, s).tooltip, unknown.unknownStateHelp());
    EXPECT_EQ(RestartSessionsPageModel::row(idle, s).tooltip, idle.restartEffect());

    // A lone restartable session is restarted by the page's button, not its row.
    EXPECT_EQ(RestartSessionsPageModel::row(idle, of({idle})).control, Control::None);
}

TEST(RestartSessionsPageModel, RowsNameTheAgentItsTerminalAndItsFolder) {
    AgentSession inTmux = session(1, false, true, QDir::homePath());
    AgentSession plain = session(2, false, false, QDir::homePath() + "/src/site");
    AgentSession bare = session(3, false, false);
    // With neither tmux nor a terminal name the title falls back to "a terminal", and without a
    // folder there is no folder line.
    bare.terminal.reset();
    const State s = of({inTmux, plain, bare});
    // This session also has kitty as its terminal; tmux takes precedence in the title.
    EXPECT_EQ(RestartSessionsPageModel::row(inTmux, s).title, "Codex in tmux");
    EXPECT_EQ(RestartSessionsPageModel::row(inTmux, s).folder, "Working in your home folder");
    EXPECT_EQ(RestartSessionsPageModel::row(plain, s).title, "Codex in kitty");
    // The home path is shortened to ~ in the line, while the tip keeps the full path.
    EXPECT_EQ(RestartSessionsPageModel::row(plain, s).folder, "Working in ~/src/site");
    EXPECT_EQ(RestartSessionsPageModel::row(plain, s).folderTip, QDir::homePath() + "/src/site");
    EXPECT_EQ(RestartSessionsPageModel::row(bare, s).title, "Codex in a terminal");
    EXPECT_EQ(RestartSessionsPageModel::row(bare, s).folder, std::nullopt);
}

TEST(RestartSessionsPageModel, ButtonsRestartWhatCanBeRestartedOrGoOn) {
    struct Case {
        const char* name;
        State state;
        QString title, subtitle, primary;
        bool busy, restarts;
        std::optional<QString> secondary;
        bool secondaryEnabled;
    };
    // While all restart, the primary button is busy but still counts as restarting, and the skip
    // button stays visible but disabled.
    State all = of({session(1, false), session(2, false)});
    all.restartingAll = true;
    // Wording follows the number of sessions: exactly one gives the singular, two or none the
    // plural. The primary button follows restartable instead, so one working session gives
    // "Continue" and no skip button. Rows without a secondary title still expect secondaryEnabled
    // to be true.
    const Case cases[] = {
        {"one", of({session(1, false)}), "Restart your session",
         "Restart it to apply your Corvane changes.", "Restart", false, true, "Skip for now", true},
        {"one working", of({session(1, true)}), "Restart your session",
         "Restart it to apply your Corvane changes.", "Continue", false, false, std::nullopt, true},
        {"two", of({session(1, false), session(2, false)}), "Restart your sessions",
         "Restart them to apply your Corvane changes.", "Restart all 2", false, true,
         "Skip for now", true},
        {"restarting all", all, "Restart your sessions",
         "Restart them to apply your Corvane changes.", "Restarting\u2026", true, true,
         "Skip for now", false},
        // Emptied while a notice is still to be read.
        {"none left", of({}), "Restart your sessions",
         "Restart them to apply your Corvane changes.", "Continue", false, false, std::nullopt,
         true},
    };
    for (const Case& c : cases) {
        const RestartSessionsPageModel::Content content = RestartSessionsPageModel::make(c.state);
        EXPECT_EQ(content.title, c.title) << c.name;
        EXPECT_EQ(content.subtitle, c.subtitle) << c.name;
        EXPECT_EQ(content.primaryTitle, c.primary) << c.name;
        EXPECT_EQ(content.primaryBusy, c.busy) << c.name;
        EXPECT_EQ(content.primaryRestarts, c.restarts) << c.name;
        EXPECT_EQ(content.secondaryTitle, c.secondary) << c.name;
        EXPECT_EQ(content.secondaryEnabled, c.secondaryEnabled) << c.name;
    }
}

} // namespace
