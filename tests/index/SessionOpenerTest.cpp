/*
 * Checks where resuming a conversation leads: to a web page, a desktop link, a terminal, or an
 * agent that already runs. Ways swaps the opener's global hooks for recorders while it lives, so a
 * test sets its fields, calls open() or bringForwardNow(), then reads what was recorded. A
 * terminal launch may still be under way when open() returns, so tests wait for a script, or
 * process events before checking that none came. The last two tests do without Ways: one feeds
 * terminalFor() a made-up process table, the other has reopen() run a script in a real tmux
 * server.
 */
#include "index/SessionOpener.h"

#include "IndexTestKit.h"
#include "sessions/AgentSessionScanner.h"
#include "sessions/ResumeClaims.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using SessionOpener::TerminalTarget;

namespace {

// The key joins harness and id, as in "codex:c1", so two agents' conversations with the same id
// stay distinct.
IndexedSession session(const QString& harness, const QString& id,
                       std::optional<QString> origin = std::nullopt,
                       std::optional<QString> cwd = std::nullopt) {
    IndexedSession s;
    s.harness = harness;
    s.sessionID = id;
    s.key = harness + ":" + id;
    s.origin = origin;
    s.cwd = cwd;
    return s;
}

// Records every way out of the opener.
struct Ways {
    QStringList urls;
    QStringList handlers{"codex", "claude"};
    // Left empty, there is no running terminal to hand the script to and it goes to the default
    // one.
    std::optional<TerminalTarget> target;
    bool terminalRefuses = false;
    QStringList reopened;              // scripts given to the running terminal
    QStringList defaulted;             // scripts given to the default terminal
    std::vector<AgentSession> running; // the agents running now
    QStringList loaded;                // open in some client, per the agent's own records
    // What bringForward answers. With false the attempt is still recorded in shown, but the opener
    // has to report the session as unreachable.
    bool reachable = true;
    QStringList shown; // ids of running sessions brought forward
    // Member initializers run before the constructor's body, so this copies the hooks as they were
    // before the recorders replace them.
    SessionOpener::Hooks saved = SessionOpener::hooks();

    Ways() {
        // Each case is a fresh app: nothing it launched is still on its way.
        ResumeClaims::clear();
        // The hooks capture this and read the fields when called, so a test may change handlers,
        // target or running after construction, as long as it does so before using the opener.
        SessionOpener::Hooks& h = SessionOpener::hooks();
        // The fully encoded form keeps percent escapes visible: an id of a&b#c/d must show up as
        // a%26b%23c%2Fd, not as a query, fragment or further path segment.
        h.openURL = [this](const QUrl& url) {
            urls << url.toString(QUrl::FullyEncoded);
        };
        h.hasHandler = [this](const QString& scheme) {
            return handlers.contains(scheme);
        };
        h.terminal = [this] {
            return target;
        };
        // The script is recorded before the refusal, so a refused attempt still counts in
        // reopened. Being thrown inside a coroutine, the error reaches whoever awaits the task,
        // not the plain call.
        h.reopen = [this](QString script, TerminalTarget) -> QCoro::Task<void> {
            reopened << script;
            if (terminalRefuses)
                throw std::runtime_error("refused");
            co_return;
        };
        h.openInTerminal = [this](QString script) -> QCoro::Task<void> {
            defaulted << script;
            co_return;
        };
        h.running = [this] {
            return running;
        };
        h.loaded = [this](const IndexedSession& s) {
            return loaded.contains(s.sessionID);
        };
        h.bringForward = [this](const AgentSession& found) {
            shown << found.resume.id;
            return reachable;
        };
    }
    // The recorders point into this object, so they must be gone from the global hooks before it
    // is. The web page lookup is global too and is reset for the next test.
    ~Ways() {
        SessionOpener::hooks() = saved;
        IndexedSession::setWebPages(nullptr);
    }
    // The command line of the only script that reached a terminal.
    QString launched() {
        waitUntil([&] { return reopened.size() + defaulted.size() > 0; }, 5s);
        const QStringList scripts = reopened + defaulted;
        if (scripts.size() != 1)
            return {};
        // Between the shebang line and the shell that stays open (a quoted word may hold
        // line feeds).
        const QString& script = scripts[0];
        // With "#!/bin/sh\nclaude --resume c1\nexec ..." the first line feed is at 9, so from is
        // 10. The last "\nexec " starts at 28, which leaves 18 characters: "claude --resume c1".
        // Searching from the end keeps a line feed inside a quoted word from cutting the command
        // short.
        const qsizetype from = script.indexOf('\n') + 1;
        return script.mid(from, script.lastIndexOf("\nexec ") - from);
    }
};

} // namespace

// Each row expects one way out: a non-empty url means a link and no default terminal launch, an
// empty one means that line in a terminal and no link.
TEST(SessionOpener, ChoosesTheWebPageThenTheDesktopLinkThenTheTerminal) {
    const struct {
        const char* name;
        IndexedSession session;
        bool fork;
        bool inApp;
        QStringList handlers;
        QString url;  // the link opened, if any
        QString line; // else the command the terminal gets
    } cases[] = {
        {"web page, also when forking",
         session("vistrel", "w1"),
         true,
         false,
         {},
         "https://service.example/sessions/w1",
         ""},
        {"codex desktop thread",
         session("codex", "019a-7", "desktop"),
         false,
         false,
         {"codex"},
         "codex://threads/019a-7",
         ""},
        {"codex desktop thread, forked",
         session("codex", "019a-7", "desktop"),
         true,
         false,
         {"codex"},
         "",
         "codex fork 019a-7"},
        {"codex cli thread",
         session("codex", "019a-7"),
         false,
         false,
         {"codex"},
         "",
         "codex resume 019a-7"},
        {"claude, not asked for the app",
         session("claude-code", "c1"),
         false,
         false,
         {"claude"},
         "",
         "claude --resume c1"},
        {"claude, asked for the app",
         session("claude-code", "c1"),
         false,
         true,
         {"claude"},
         "claude://resume?session=c1",
         ""},
        {"claude, asked but no app",
         session("claude-code", "c1"),
         false,
         true,
         {},
         "",
         "claude --resume c1"},
        {"an id that would change the link",
         session("codex", "a&b#c/d", "desktop"),
         false,
         false,
         {"codex"},
         "codex://threads/a%26b%23c%2Fd",
         ""},
        // The window says so, and the agent starts in the home folder.
        {"a folder that is gone: the home folder instead",
         session("claude-code", "c1", std::nullopt, "/nowhere/gone"),
         false,
         false,
         {},
         "",
         "printf '%s\\n' 'Its folder /nowhere/gone is gone: it starts in your home folder.'; cd "
         "-- " +
             AgentSessionScanner::quoted(QDir::homePath()) + " && claude --resume c1"},
    };
    for (const auto& c : cases) {
        Ways ways;
        ways.handlers = c.handlers;
        // Only the made-up harness "vistrel" has a web page; for the others the lookup answers
        // nothing and the choice moves on to the desktop link or the terminal.
        IndexedSession::setWebPages([](const QString& harness, const QString& id) {
            return harness == "vistrel"
                       ? std::optional<QUrl>("https://service.example/sessions/" + id)
                       : std::nullopt;
        });
        SessionOpener::open(c.session, c.fork, c.inApp);
        if (!c.url.isEmpty()) {
            EXPECT_EQ(ways.urls, QStringList{c.url}) << c.name;
            // Lets work queued by open() run first; otherwise a launch still to come would be
            // missed by the next check.
            QCoreApplication::processEvents();
            EXPECT_TRUE(ways.defaulted.isEmpty()) << c.name;
        } else {
            EXPECT_TRUE(ways.urls.isEmpty()) << c.name;
            EXPECT_EQ(ways.launched(), c.line) << c.name;
        }
    }
}

// In the first part launched() proves there was one script in all, and reopened shows that it went
// to the running terminal. In the second the terminal refuses, and the default one must get the
// very same script.
TEST(SessionOpener, ARunningTerminalGetsTheScriptAndARefusalFallsBackToTheDefault) {
    {
        Ways ways;
        ways.target = TerminalTarget{TerminalTarget::Kind::app, "/usr/bin/kitty", {}, {}};
        SessionOpener::open(session("claude-code", "c1"), false);
        EXPECT_EQ(ways.launched(), "claude --resume c1");
        EXPECT_EQ(ways.reopened.size(), 1);
    }
    Ways ways;
    ways.target = TerminalTarget{TerminalTarget::Kind::app, "/usr/bin/kitty", {}, {}};
    ways.terminalRefuses = true;
    SessionOpener::open(session("claude-code", "c1"), false);
    // launched() is no use here: the script is recorded twice, once per terminal, and for two
    // scripts it answers an empty string.
    ASSERT_TRUE(waitUntil([&] { return !ways.defaulted.isEmpty(); }, 5s));
    EXPECT_EQ(ways.reopened, ways.defaulted);
}

TEST(SessionOpener, ASessionThatRunsIsBroughtForwardAndNeverStartedAgain) {
    using Running = SessionOpener::Running;
    // The session with the wrong id is listed first below, so picking the first agent of that
    // harness would show c2 and fail.
    AgentSession other, same;
    other.harness = same.harness = "claude-code";
    other.resume = AgentSession::Resume::session("c2");
    same.resume = AgentSession::Resume::session("c1");
    for (const bool reachable : {true, false}) {
        Ways ways;
        ways.running = {other, same};
        ways.reachable = reachable;
        EXPECT_EQ(SessionOpener::bringForwardNow(session("claude-code", "c1")),
                  reachable ? Running::broughtForward : Running::unreachable);
        // Opened all the same (not through the bar), it starts nothing either.
        SessionOpener::open(session("claude-code", "c1"), false);
        // Two entries are due: one from bringForwardNow() and one from open(), which also tries to
        // bring the session forward.
        ASSERT_TRUE(waitUntil([&] { return ways.shown.size() == 2; }, 5s));
        EXPECT_EQ(ways.shown, QStringList({"c1", "c1"}));
        QCoreApplication::processEvents();
        EXPECT_TRUE(ways.defaulted.isEmpty());
    }
    {
        // One whose conversation is not settled may hold any of its folder's, or those it names:
        // nothing is brought forward and nothing starts.
        Ways ways;
        AgentSession unsettled;
        unsettled.harness = "pi";
        unsettled.cwd = "/work/app";
        unsettled.tmux = "/usr/bin/tmux";
        // The copy differs in folder and names p2 as one it may hold. So p1 in /work/app is
        // matched by the first agent's folder, p2 in /work/x by this one's list, and p3 in /work/x
        // by neither.
        AgentSession elsewhere = unsettled;
        elsewhere.cwd = "/work/other";
        elsewhere.resume = AgentSession::Resume::fresh();
        elsewhere.mayHold = {"p2"};
        ways.running = {unsettled, elsewhere};
        EXPECT_EQ(SessionOpener::bringForwardNow(session("pi", "p1", std::nullopt, "/work/app")),
                  SessionOpener::Found(Running::mayRun, "Pi in tmux (/work/app)"));
        EXPECT_EQ(
            SessionOpener::bringForwardNow(session("pi", "p2", std::nullopt, "/work/x")).running,
            Running::mayRun);
        EXPECT_EQ(SessionOpener::bringForwardNow(session("pi", "p3", std::nullopt, "/work/x")),
                  Running::no);
        SessionOpener::open(session("pi", "p1", std::nullopt, "/work/app"), false);
        QCoreApplication::processEvents();
        // The full second is meant to pass: the wait must run out without a launch.
        EXPECT_FALSE(waitUntil([&] { return !ways.defaulted.isEmpty(); }, 1s));
        EXPECT_TRUE(ways.shown.isEmpty());
    }
    {
        // Loaded in a client that is no terminal's (a Codex app server's): it cannot be shown,
        // unless its desktop app's link takes it there.
        Ways ways;
        ways.loaded = {"t1"};
        EXPECT_EQ(SessionOpener::bringForwardNow(session("codex", "t1")), Running::unreachable);
        // Running::no leaves the way free for open() to follow the desktop link, where unreachable
        // would stop it.
        EXPECT_EQ(SessionOpener::bringForwardNow(session("codex", "t1", "desktop")), Running::no);
    }
    // Another agent's session of that id, and a fork, start as usual.
    Ways ways;
    ways.running = {same};
    EXPECT_EQ(SessionOpener::bringForwardNow(session("codex", "c1")), Running::no);
    SessionOpener::open(session("claude-code", "c1"), true);
    EXPECT_EQ(ways.launched(), "claude --resume c1 --fork-session");
    EXPECT_TRUE(ways.shown.isEmpty());
}

TEST(SessionOpener, FoldersAndIdsReachTheShellOnlyAsQuotedWords) {
    const QString home = TestEnvironment::home();
    const QString folder = home + "/it's $(touch pwned) `touch pwned` \"q\"\nline";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString bin = home + "/bin";
    const QString log = home + "/argv";
    IndexTestKit::write(bin + "/claude",
                        "#!/bin/sh\npwd > \"$LOG\"\nprintf '%s\\n' \"$@\" >> \"$LOG\"\n");
    QFile::setPermissions(bin + "/claude", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The second id contains a shell separator. It is left out altogether, so the agent is started
    // with --resume alone.
    for (const auto& [id, arguments] :
         {std::pair<QString, QStringList>{"c1-ok", {"--resume", "c1-ok"}},
          std::pair<QString, QStringList>{"x;touch pwned", {"--resume"}}}) {
        Ways ways;
        SessionOpener::open(session("claude-code", id, std::nullopt, folder), false);
        const QString line = ways.launched();
        ASSERT_FALSE(line.isEmpty());
        // Without this the log of the first round could satisfy the checks of the second.
        QFile::remove(log);
        QProcess shell;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("PATH", bin + ":/usr/bin:/bin");
        environment.insert("LOG", log);
        shell.setProcessEnvironment(environment);
        shell.setWorkingDirectory(home);
        shell.start("/bin/sh", {"-c", line});
        ASSERT_TRUE(shell.waitForFinished(10000));
        QFile written(log);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << line.toStdString();
        const QString text = QString::fromUtf8(written.readAll());
        // The folder's name itself contains a line feed, so the log can't simply be split into
        // lines. The name is matched and cut off first, and the rest is one argument per line.
        EXPECT_TRUE(text.startsWith(folder + "\n")) << text.toStdString();
        EXPECT_EQ(text.mid(folder.size() + 1).split('\n', Qt::SkipEmptyParts), arguments);
        // Both folders are checked, because touch would write to the current one: home before the
        // cd, the conversation's folder after it.
        EXPECT_FALSE(QFile::exists(home + "/pwned"));
        EXPECT_FALSE(QFile::exists(folder + "/pwned"));
    }
}

TEST(SessionOpener, PrefersTheTmuxTheUserSitsInThenTheOldestTerminalAppOfThisSeat) {
    using P = SessionOpener::RunningProgram;
    const QString tmux = QStandardPaths::findExecutable("tmux");
    ASSERT_FALSE(tmux.isEmpty());
    const P kitty{10, 100, "/usr/bin/kitty", {"kitty"}, false};
    const P alacritty{11, 200, "/usr/bin/alacritty", {"alacritty"}, false};
    const P gnome{9, 50, "/usr/libexec/gnome-terminal-server", {}, false};
    // Shares its socket name with client but isn't one the user sits in; listed with kitty and
    // without client, it must not make tmux the target.
    const P server{12, 300, tmux, {"tmux", "-L", "work", "new"}, false};
    const P client{13, 400, tmux, {"tmux", "-L", "work", "attach"}, true};
    const P plainClient{14, 500, tmux, {"tmux", "attach"}, true};
    const P farClient{15, 50, tmux, {"tmux", "-L", "far", "attach"}, true};
    const P farKitty{16, 10, "/usr/bin/kitty", {"kitty"}, false};
    const P otherHomeClient{17, 60, tmux, {"tmux", "-L", "theirs", "attach"}, true};
    const QString home = TestEnvironment::home();
    // Parents and login sessions: the clients run in terminal windows of this display except
    // farClient (a kitty on another display, 16) and otherHomeClient (another HOME).
    UserSeat::Table table;
    auto add = [&](qint32 pid, qint32 parent, QString session = "3", QString in = {}) {
        table.insert(pid, {pid, parent, session, in.isEmpty() ? home : in});
    };
    add(9, 1), add(10, 1), add(11, 1), add(12, 1), add(13, 10), add(14, 11), add(15, 16);
    add(16, 1, "7"), add(17, 10, "3", "/home/someone-else");
    // Pids 9, 10 and 11 are the terminals of this display. Client 13 qualifies through its parent
    // 10, while 15 leads to 16, which is not among them.
    const UserSeat::Here here{{9, 10, 11}, QString("3"), home};

    auto target = [&](std::vector<P> programs) {
        return SessionOpener::terminalFor(programs, table, here);
    };
    EXPECT_EQ(target({}), std::nullopt);
    EXPECT_EQ(target({gnome}), std::nullopt); // no reopen method
    // gnome has the lowest second number, 50, but can't be reopened, so kitty with 100 wins over
    // alacritty with 200.
    auto app = target({gnome, kitty, alacritty, server});
    ASSERT_TRUE(app);
    EXPECT_EQ(app->kind, TerminalTarget::Kind::app);
    EXPECT_EQ(app->program, "/usr/bin/kitty");
    // farClient (50) and otherHomeClient (60) are older than client (400) and come first, yet both
    // are passed over, so the socket must be "work".
    auto inTmux = target({farClient, otherHomeClient, kitty, server, client});
    ASSERT_TRUE(inTmux);
    EXPECT_EQ(inTmux->kind, TerminalTarget::Kind::tmux);
    EXPECT_EQ(inTmux->socket, QStringList({"-L", "work"}));
    // Its command line names no socket, so tmux's own default name is spelled out.
    EXPECT_EQ(target({plainClient})->socket, QStringList({"-L", "default"}));
    // Only what the user sits at elsewhere: a new window of the default terminal.
    EXPECT_EQ(target({farKitty, farClient, otherHomeClient}), std::nullopt);
}

TEST(SessionOpener, ATmuxTargetResumesInANewWindowOfThatServer) {
    const QString tmux = QStandardPaths::findExecutable("tmux");
    // A random name gives the test a server of its own, so kill-server at the end can't hit the
    // user's or another run's.
    const QString socket = "opener-" + QUuid::createUuid().toString(QUuid::Id128).left(12);
    auto run = [&](const QStringList& arguments) {
        QProcess p;
        p.start(tmux, QStringList{"-L", socket} + arguments);
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };
    run({"new-session", "-d", "-s", "main", "-x", "80", "-y", "20"});
    const QString marker = TestEnvironment::home() + "/resumed";
    // The sleep keeps the new window open; tmux would close it when the script ended, and the
    // count of windows below would depend on timing.
    const QString script = "#!/bin/sh\necho resumed > '" + marker + "'\nexec sleep 30\n";
    const TerminalTarget target{TerminalTarget::Kind::tmux, tmux, {}, {"-L", socket}};
    bool done = false;
    bool failed = false;
    // The lambda captures nothing because it is a temporary, gone once the coroutine first
    // suspends. Parameters are kept in the coroutine's frame instead, and the two flags are
    // reached by pointer.
    [](QString script, TerminalTarget target, bool* done, bool* failed) -> QCoro::Task<void> {
        try {
            co_await SessionOpener::reopen(script, target);
        } catch (...) {
            *failed = true;
        }
        *done = true;
    }(script, target, &done, &failed);
    EXPECT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(failed);
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(marker); }));
    // One line per window: the one new-session made and the one the script runs in.
    EXPECT_EQ(run({"list-windows", "-t", "main", "-F", "#{window_index}"}).split('\n').size(), 2);
    run({"kill-server"});
}
