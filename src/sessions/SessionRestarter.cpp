#include "sessions/SessionRestarter.h"

#include "platform/Blocking.h"
#include "sessions/InputBox.h"
#include "sessions/ResumeClaims.h"
#include "sessions/ResumeLog.h"
#include "sessions/SessionHolders.h"
#include "sessions/SessionRestart.h"
#include "sessions/TerminalControl.h"
#include "sessions/TerminalLauncher.h"
#include "sessions/UnlistedAgents.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QStandardPaths>
#include <QTimer>
#include <atomic>

namespace SessionRestarter {

namespace {

QString nameOf(const AgentSession& s) {
    return AgentSession::displayName(s.harness) + QStringLiteral(" in ") +
           (s.tmux ? QStringLiteral("tmux") : s.terminal.value_or(QStringLiteral("its terminal")));
}

QString pasteWhere(const AgentSession& s) {
    if (s.tmux)
        return QStringLiteral("its tmux pane");
    if (s.terminal)
        return QStringLiteral("its ") + *s.terminal + QStringLiteral(" tab");
    return QStringLiteral("its tab");
}

struct Located {
    std::optional<QString> pane;
    std::optional<QString> tmuxSession;
};

struct Quit {
    enum class Outcome { holdFailed, typing, draft, stillRunning, quit };
    Outcome outcome = Outcome::quit;
    std::optional<QString> held;
    // The agent's terminal, read before it quit.
    SessionRestart::Terminal terminal;
    // The terminal app its tab runs in, outside tmux (SessionRestart::terminalApp).
    std::optional<qint32> terminalApp;
    // The last key into its tmux pane or its terminal app before it was asked to quit
    // (SessionRestart::lastKeyAt, tabKeyAt); the second before the quit when it could not tell.
    qint64 keysBefore = 0;
};

// The default terminal's program, as PATH finds it; none when there is no such program.
std::optional<QString> defaultTerminal(const Environment& environment) {
    const QString found = QStandardPaths::findExecutable(
        TerminalLauncher::terminalProgram(),
        EnvironmentValue::of(environment, "PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts));
    if (found.isEmpty())
        return std::nullopt;
    return found;
}

RestartHandOff quitHandOff(RestartHandOff handOff) {
    handOff.quit = true;
    return handOff;
}

std::atomic<bool> closing{false};
// Restarts that have begun to quit their agent and not yet resumed it; main thread.
int underway = 0;

struct Underway {
    Underway() { ++underway; }
    ~Underway() { --underway; }
    Underway(const Underway&) = delete;
    Underway& operator=(const Underway&) = delete;
};

// Where the user opened the conversation since `since` (seconds since 1970), in an agent the
// rescan could not see: it holds the conversation or may. None when no such agent runs. Blocks.
std::optional<QString> openedSince(const AgentSession& session, double since,
                                   const Hooks::Scan& scanner, const QString& home,
                                   const Environment& environment) {
    std::vector<AgentSession> running =
        scanner ? scanner(home, environment) : AgentSessionScanner::scan(home, environment, false);
    for (AgentSession& other : UnlistedAgents::find(home, environment, running))
        running.push_back(std::move(other));
    std::vector<AgentSession> newer;
    for (AgentSession& s : running)
        if (s.pid != session.pid && s.started >= since)
            newer.push_back(std::move(s));
    SessionHolders::Found found =
        SessionHolders::find(newer, session.harness, session.resume.id, session.cwd);
    found.holding.insert(found.holding.end(), found.mayHold.begin(), found.mayHold.end());
    if (found.holding.empty())
        return std::nullopt;
    return SessionHolders::where(found.holding);
}

RestartHandOff quittingHandOff(const AgentSession& session, const QString& name) {
    return RestartHandOff(session,
                          QStringLiteral("Corvane is quitting, so ") + name +
                              QStringLiteral(" wasn't restarted."),
                          false);
}

} // namespace

bool closeDown(std::chrono::milliseconds cap) {
    closing = true;
    const QDeadlineTimer deadline(cap);
    // The restarts go on through the main thread's events; the timer bounds each wait for one.
    QTimer wake;
    wake.start(50);
    while (underway > 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return underway == 0;
}

bool closingDown() {
    return closing;
}

void endCloseDown() {
    closing = false;
}

bool resumesInPlace(const AgentSession& session) {
    return session.resumesOnItsOwn();
}

Hooks& hooks() {
    static Hooks current;
    return current;
}

QCoro::Task<std::optional<RestartHandOff>> restart(AgentSession given, Environment environment,
                                                   const Clock& clock, Where where) {
    const QString name = nameOf(given);
    const QString terminal = given.terminal.value_or(QStringLiteral("its terminal"));
    if (closing)
        co_return quittingHandOff(given, name);

    if (const auto bundle = TerminalControl::bundleID(given)) {
        auto asking = TerminalControl::access(*bundle);
        const TerminalControl::Access answer = co_await asking;
        if (answer == TerminalControl::Access::denied)
            co_return RestartHandOff(given,
                                     QStringLiteral("Pelm Corvane isn't allowed to control ") +
                                         terminal + QStringLiteral(", so nothing in it was quit."),
                                     false, false, *bundle, true);
        if (answer == TerminalControl::Access::unanswered)
            co_return RestartHandOff(
                given,
                QStringLiteral("Pelm Corvane got no answer on whether it may control ") + terminal +
                    QStringLiteral(", so nothing in it was quit. Restart again."),
                false, false, *bundle, false);
    }

    // tmux tells key times in whole seconds: a key in the second of the quit could not be told
    // from one typed once the agent is gone. The last one is read, and its second let pass, before
    // the agent's state is looked at; a key after it stops the quit.
    std::optional<qint64> keysSeen;
    if (where == Where::inPlace && given.tmux) {
        auto reading = Blocking::run([given] {
            const auto pane = SessionRestart::tmuxPane(given);
            const auto at = pane ? SessionRestart::lastKeyAt(given, *pane) : std::nullopt;
            if (at)
                SessionRestart::pastSecond(*at);
            return at;
        });
        keysSeen = co_await reading;
    }

    const QString home = hooks().home.value_or(QDir::homePath());
    auto scanner = hooks().scan;
    // Agents started from here on were not in the rescan. Start times are known to about a
    // second.
    const double looked = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - 1.0;
    auto rescan = Blocking::run([scanner, home, environment] {
        return scanner ? scanner(home, environment)
                       : AgentSessionScanner::scan(home, environment, true);
    });
    const std::vector<AgentSession> found = co_await rescan;
    std::optional<AgentSession> current;
    for (const AgentSession& s : found)
        if (s.id() == given.id())
            current = s;
    if (!current)
        co_return std::nullopt;
    AgentSession session = *current;
    // It holds its conversation: a start of it this app made before has shown.
    if (session.resume.isSession())
        ResumeClaims::settled(session.harness, session.resume.id);
    if (!session.pinsModel && !session.resumeModel)
        session.resumeModel = given.resumeModel;

    if (!session.busy)
        co_return RestartHandOff(session, QStringLiteral("Couldn't tell whether ") + name +
                                              QStringLiteral(" is working, so it wasn't "
                                                             "restarted. Quit it when it's done "
                                                             "and paste to continue."));
    if (*session.busy)
        co_return RestartHandOff(
            session,
            name + QStringLiteral(" is working, so it wasn't restarted. Try again when it's done."),
            false);

    // Where the app cannot type into the terminal, the session is never quit on its own: its
    // line is offered, or it moves to a new window once the user asked for one.
    std::optional<QString> newWindow;
    if (where == Where::newWindow) {
        newWindow = defaultTerminal(environment);
        if (!newWindow)
            co_return RestartHandOff(session,
                                     QStringLiteral("No terminal to open a new window in, so ") +
                                         name + QStringLiteral(" wasn't quit."));
    } else if (!resumesInPlace(session)) {
        co_return RestartHandOff(
            session, QStringLiteral("Corvane can\u2019t type into ") + terminal +
                         QStringLiteral(", so ") + name +
                         QStringLiteral(" was left running. Quit it there, then paste to continue, "
                                        "or choose Open in New Window."));
    }

    Located located;
    if (session.tmux && !newWindow) {
        auto locate = Blocking::run([session] {
            Located l;
            l.pane = SessionRestart::tmuxPane(session);
            if (l.pane)
                l.tmuxSession = SessionRestart::tmuxSession(session, *l.pane);
            return l;
        });
        located = co_await locate;
        if (!located.pane || !SessionRestart::typeable(session.resumeCommand()))
            co_return RestartHandOff(session, QStringLiteral("Couldn't find the tmux pane for ") +
                                                  name +
                                                  QStringLiteral(", so it wasn't restarted."));
    }

    // From here the agent is quit: the app's quit waits for the rest, and the conversation is
    // this restart's until its agent is back, so nothing else starts it in the meantime.
    if (closing)
        co_return quittingHandOff(session, name);
    std::optional<ResumeClaims::Claim> claim;
    if (session.resume.isSession()) {
        claim = ResumeClaims::take(session.harness, session.resume.id,
                                   SessionHolders::where({session}));
        if (!claim)
            co_return RestartHandOff(session,
                                     QStringLiteral("Corvane is starting this conversation in ") +
                                         ResumeClaims::claimed(session.harness, session.resume.id)
                                             .value_or(QStringLiteral("another terminal")) +
                                         QStringLiteral(", so ") + name +
                                         QStringLiteral(" wasn't restarted."),
                                     false);
    }
    const Underway underwayNow;
    auto started = [&claim] {
        if (claim)
            claim->keepFor(ResumeClaims::startGrace);
    };

    const std::optional<QString> pane = located.pane;
    const bool inTab = !pane && !newWindow && session.terminalBundle;
    auto quitting = Blocking::run([session, pane, inTab, keysSeen] {
        Quit q;
        q.terminal = SessionRestart::terminalOf(session.pid);
        // What the user typed into the agent and did not send goes with it. A draft typed from
        // here on is a key after `keysSeen`, which stops a quit in place below.
        if (session.tmux) {
            const auto shown = pane ? pane : SessionRestart::tmuxPane(session);
            if (shown && InputBox::inPane(session, *shown) == InputBox::Draft::text) {
                q.outcome = Quit::Outcome::draft;
                return q;
            }
        }
        if (pane) {
            q.held = SessionRestart::holdTmuxPane(session, *pane);
            if (!q.held) {
                q.outcome = Quit::Outcome::holdFailed;
                return q;
            }
        }
        std::optional<qint64> key;
        if (pane) {
            key = SessionRestart::lastKeyAt(session, *pane);
        } else if (inTab) {
            q.terminalApp = SessionRestart::terminalApp(session.pid, *session.terminalBundle);
            key = q.terminalApp ? SessionRestart::tabKeyAt(session, *q.terminalApp) : std::nullopt;
        }
        // Someone is typing at the agent: quitting it now would take what they type.
        if (pane && key && keysSeen && *key > *keysSeen) {
            SessionRestart::releaseTmuxPane(session, *pane, q.held);
            q.outcome = Quit::Outcome::typing;
            return q;
        }
        q.keysBefore = key.value_or(QDateTime::currentSecsSinceEpoch() - 1);
        // A key typed once the agent is gone lands on the shell's line, and is told from one
        // before the quit only by its second.
        if (pane || inTab)
            SessionRestart::pastSecond(q.keysBefore);
        const bool stopped = SessionRestart::stop(session);
        if (pane && !stopped)
            SessionRestart::releaseTmuxPane(session, *pane, q.held);
        q.outcome = stopped ? Quit::Outcome::quit : Quit::Outcome::stillRunning;
        return q;
    });
    const Quit quit = co_await quitting;
    if (quit.outcome == Quit::Outcome::holdFailed)
        co_return RestartHandOff(session, QStringLiteral("Couldn't keep the tmux pane for ") +
                                              name +
                                              QStringLiteral(" open, so it wasn't restarted."));
    if (quit.outcome == Quit::Outcome::typing)
        co_return RestartHandOff(session,
                                 QStringLiteral("Keys were pressed in tmux just now, so ") + name +
                                     QStringLiteral(" wasn't restarted. Try again when the "
                                                    "typing is done."),
                                 false);
    if (quit.outcome == Quit::Outcome::draft)
        co_return RestartHandOff(session,
                                 name + QStringLiteral(" has text in its input box, so it wasn't "
                                                       "restarted. Send or clear it, then try "
                                                       "again."),
                                 false);
    if (quit.outcome == Quit::Outcome::stillRunning)
        co_return RestartHandOff(session,
                                 name + QStringLiteral(" didn't quit, so it wasn't restarted."));

    if (session.resume.isSession() && session.cwd) {
        ResumeLog::Entry entry{session.harness, *session.cwd, session.resume.id,
                               double(clock.now().toMSecsSinceEpoch()) / 1000.0, session.tty};
        if (hooks().resumeLogDirectory)
            ResumeLog::record(entry, *hooks().resumeLogDirectory);
        else
            ResumeLog::record(entry);
    }

    // The user may have opened the conversation elsewhere while its agent was down: it is looked
    // for again right before the agent starts, so the resume never makes a second writer.
    auto opened = std::make_shared<std::optional<QString>>();
    auto mayStart = [opened, session, looked, scanner, home, environment] {
        if (session.resume.isSession())
            *opened = openedSince(session, looked, scanner, home, environment);
        return !opened->has_value();
    };
    auto openedHandOff = [&opened, &session, &name] {
        return quitHandOff(RestartHandOff(
            session, name + QStringLiteral(" quit, but its conversation may have been opened in ") +
                         **opened + QStringLiteral(" meanwhile, so it wasn't started again.")));
    };

    if (newWindow) {
        auto looking = Blocking::run(mayStart);
        if (!co_await looking)
            co_return openedHandOff();
        try {
            auto opening = TerminalLauncher::reopen(
                AgentSessionScanner::restartScript(session.resumeCommand()), *newWindow,
                {AgentSessionScanner::ReopenMethod::Kind::Arguments, {}, {QStringLiteral("-e")}});
            co_await opening;
            started();
            co_return std::nullopt;
        } catch (const std::exception&) {
            co_return quitHandOff(RestartHandOff(
                session, name + QStringLiteral(" quit, but no new window opened. Paste in a "
                                               "terminal to continue.")));
        }
    }

    const std::optional<QString> tmuxSession = located.tmuxSession;
    const std::optional<QString> held = quit.held;
    const SessionRestart::Terminal agentTerminal = quit.terminal;
    const qint64 keysBefore = quit.keysBefore;
    const std::optional<qint32> terminalApp = quit.terminalApp;
    using Resumed = SessionRestart::Resumed;
    auto resuming = Blocking::run([session, pane, tmuxSession, held, environment, agentTerminal,
                                   terminalApp, keysBefore, mayStart] {
        if (pane)
            return SessionRestart::resumeInTmux(session, *pane, tmuxSession, held, environment,
                                                keysBefore, mayStart);
        return SessionRestart::resumeInTab(session, agentTerminal, terminalApp, keysBefore,
                                           mayStart);
    });
    const Resumed resumed = co_await resuming;
    if (resumed == Resumed::started) {
        started();
        co_return std::nullopt;
    }
    if (*opened)
        co_return openedHandOff();
    if (resumed == Resumed::keysPressed && session.tmux)
        co_return quitHandOff(RestartHandOff(
            session, name + QStringLiteral(" quit, but keys were pressed in tmux meanwhile, so "
                                           "nothing was typed into its pane. Paste there to "
                                           "continue.")));
    if (resumed == Resumed::keysPressed)
        co_return quitHandOff(RestartHandOff(
            session, name + QStringLiteral(" quit, but keys were pressed in ") + terminal +
                         QStringLiteral(" meanwhile, so nothing was typed into its tab. Paste "
                                        "there to continue.")));

    const QString pasteHere = pasteWhere(session);
    const auto method = AgentSessionScanner::reopenMethod(session);
    if (!session.tmux && method && session.terminalBundle) {
        auto looking = Blocking::run(mayStart);
        if (!co_await looking)
            co_return openedHandOff();
        bool reopened = true;
        try {
            auto reopening = TerminalLauncher::reopen(
                AgentSessionScanner::restartScript(session.resumeCommand()),
                *session.terminalBundle, *method);
            co_await reopening;
        } catch (const std::exception&) {
            reopened = false;
        }
        if (reopened) {
            started();
            co_return std::nullopt;
        }
        co_return quitHandOff(
            RestartHandOff(session, name + QStringLiteral(" quit, but ") +
                                        session.terminal.value_or(QStringLiteral("its terminal")) +
                                        QStringLiteral(" didn't open. Paste in ") + pasteHere +
                                        QStringLiteral(" to continue.")));
    }
    co_return quitHandOff(
        RestartHandOff(session,
                       name +
                           QStringLiteral(" quit but couldn't start again on its own. "
                                          "Paste in ") +
                           pasteHere + QStringLiteral(" to continue."),
                       true, !session.tmux));
}

} // namespace SessionRestarter
