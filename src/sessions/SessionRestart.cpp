/*
 * Ends a running agent session and starts it again where it ran. stop signals the process and
 * waits for its end; resumeInTmux and resumeInTab then bring the session back, by a tmux command
 * or by typing its resume line at a shell. Typing waits until shellSettled has seen the same kind
 * of foreground shell several probes in a row, and in tmux and WezTerm it is given up when input
 * came after the `keysBefore` second. A pane held by holdTmuxPane outlives its process, and
 * releaseTmuxPane gives it back its own setting. tools() and timing() are shared by all of these
 * steps.
 */
#include "sessions/SessionRestart.h"

#include "platform/ChildProcess.h"
#include "platform/Json.h"
#include "platform/PidFd.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace SessionRestart {

namespace {

using AgentSessionScanner::Process;

void pause(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

QString trimmed(const std::optional<QString>& text) {
    return text ? text->trimmed() : QString();
}

// Nothing comes back both for a session outside tmux and for a failed command, so callers need no
// check of their own. The socket words go first, since they choose the server.
std::optional<QString> tmux(const AgentSession& session, const QStringList& words) {
    if (!session.tmux)
        return std::nullopt;
    return run(*session.tmux, session.tmuxSocket + words);
}

// Whether the process with the session's id is the one the scan saw.
bool sameStart(const AgentSession& session) {
    const auto row = AgentSessionScanner::processRow(session.pid);
    // Start times come in clock ticks; another process under the same id started later.
    return row && std::abs(row->started - session.started) < 0.005;
}

// Where the kernel has no process descriptors: the id alone.
bool stopByID(qint32 pid) {
    // A process that is already gone counts as stopped; another failure, such as a missing
    // permission, does not.
    if (::kill(pid, SIGTERM) != 0)
        return errno == ESRCH;
    for (int i = 0; i < timing().stopProbes; ++i) {
        pause(timing().probe);
        if (AgentSessionScanner::hasExited(pid))
            return true;
    }
    return false;
}

// The nearest ancestor of `pid` that is a terminal app, with its name (terminalKey); none when the
// walk leaves the table first.
std::optional<std::pair<qint32, QString>> terminalAbove(const QHash<qint32, Process>& table,
                                                        qint32 pid) {
    // The walk starts at the parent, so `pid` itself is not considered even if it is a terminal
    // app. `visited` ends it on a loop of parents.
    const auto row = table.find(pid);
    if (row == table.end())
        return std::nullopt;
    QSet<qint32> visited;
    qint32 current = row->ppid;
    while (current > 1 && !visited.contains(current)) {
        const auto ancestor = table.find(current);
        if (ancestor == table.end())
            return std::nullopt;
        visited.insert(current);
        if (const auto exe = AgentSessionScanner::executable(current))
            if (const auto key = AgentSessionScanner::terminalKey(*exe))
                return std::pair{current, *key};
        current = ancestor->ppid;
    }
    return std::nullopt;
}

// A pane scrolled back in copy mode takes the keys sent to it as its own commands: it leaves the
// mode first. Other modes (a tree, the clock) are left to the user. Whether the pane is out of
// any mode now.
bool outOfMode(const AgentSession& session, const QString& pane) {
    const QStringList ask{"display-message", "-p", "-t", pane, "#{pane_in_mode}"};
    if (trimmed(tmux(session, ask)) == QStringLiteral("0"))
        return true;
    // The answer to the cancel is not looked at: asking for the mode again decides, as a mode may
    // not know this command.
    tmux(session, {"send-keys", "-t", pane, "-X", "cancel"});
    return trimmed(tmux(session, ask)) == QStringLiteral("0");
}

bool isWezTerm(const AgentSession& session) {
    return session.terminalBundle &&
           AgentSessionScanner::appKey(*session.terminalBundle) == QStringLiteral("WezTerm.app");
}

} // namespace

// One instance for the whole process, handed out by reference: a change made through it holds for
// the calls that follow.
Tools& tools() {
    static Tools current;
    return current;
}

Timing& timing() {
    static Timing current;
    return current;
}

const QSet<QString>& shellNames() {
    static const QSet<QString> names{"zsh", "bash", "fish", "sh", "nu", "xonsh", "elvish"};
    return names;
}

// Scripts for the terminals that are driven through osascript. Each takes the tty as its first
// argument and the line as its second, so neither has to be escaped into the script's text. "ok"
// is returned only after a tab with that tty was found and given the line; resumeInTab takes other
// output as failure.
const std::map<QString, QString>& tabScripts() {
    static const QString terminal = QStringLiteral(
        "on run argv\n"
        "    tell application id \"com.apple.Terminal\"\n"
        "        repeat with w in windows\n"
        "            repeat with t in tabs of w\n"
        "                if tty of t is item 1 of argv and (count of processes of t) > 0 then\n"
        "                    do script (item 2 of argv) in t\n"
        "                    return \"ok\"\n"
        "                end if\n"
        "            end repeat\n"
        "        end repeat\n"
        "    end tell\n"
        "end run");
    static const QString iterm =
        QStringLiteral("on run argv\n"
                       "    tell application id \"com.googlecode.iterm2\"\n"
                       "        repeat with w in windows\n"
                       "            repeat with t in tabs of w\n"
                       "                repeat with s in sessions of t\n"
                       "                    if tty of s is item 1 of argv then\n"
                       "                        tell s to write text (item 2 of argv)\n"
                       "                        return \"ok\"\n"
                       "                    end if\n"
                       "                end repeat\n"
                       "            end repeat\n"
                       "        end repeat\n"
                       "    end tell\n"
                       "end run");
    static const QString ghostty =
        QStringLiteral("on run argv\n"
                       "    tell application id \"com.mitchellh.ghostty\"\n"
                       "        repeat with t in terminals\n"
                       "            if tty of t is item 1 of argv then\n"
                       "                input text (item 2 of argv) to t\n"
                       "                send key \"enter\" to t\n"
                       "                return \"ok\"\n"
                       "            end if\n"
                       "        end repeat\n"
                       "    end tell\n"
                       "end run");
    static const std::map<QString, QString> scripts{{"Terminal.app", terminal},
                                                    {"iTerm.app", iterm},
                                                    {"iTerm2.app", iterm},
                                                    {"Ghostty.app", ghostty}};
    return scripts;
}

// Gives the standard output of a program that ran and succeeded. A bare name, a failed launch, a
// timeout and a failing exit all give nothing, so callers cannot tell them apart; an empty string
// is a success that printed nothing.
std::optional<QString> run(const QString& executable, const QStringList& arguments,
                           double timeoutSeconds) {
    ChildProcess::Spec spec;
    spec.program = executable;
    spec.arguments = arguments;
    spec.discardStderr = true;
    // Fractions of a second survive down to the millisecond: 0.25 becomes 250.
    spec.timeout = std::chrono::milliseconds(qint64(timeoutSeconds * 1000));
    spec.pipeGrace = std::chrono::milliseconds(1000);
    // Only a path runs: a bare name would be looked up on PATH.
    if (!executable.contains(QLatin1Char('/')))
        return std::nullopt;
    ChildProcess child(std::move(spec));
    const ChildProcess::Result result = child.run();
    if (!result.launched || result.timedOut || !result.succeeded())
        return std::nullopt;
    return QString::fromUtf8(result.stdoutBytes);
}

// True means that the session's process no longer runs, whether this call ended it or it was gone
// before. False means that it may still run, so its conversation must not be started a second
// time.
bool stop(const AgentSession& session) {
    if (session.pid <= 0)
        return false;
    // The agent may have ended since the scan and its id gone to another program of the user:
    // held by a process descriptor, the process is the agent only while its start time is the
    // scan's, and what is signalled and waited for is that very process.
    const int fd = PidFd::open(session.pid);
    if (fd < 0) {
        // No such process: the agent has already ended. Where the kernel lacks the call, stopByID
        // takes over.
        if (errno == ESRCH)
            return true;
        return errno == ENOSYS && stopByID(session.pid);
    }
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    // Checked after the descriptor is open, since the id can no longer change hands behind it. A
    // different start means that the agent is gone, and the process now under its id gets no
    // signal.
    if (!sameStart(session))
        return true;
    if (!PidFd::signal(fd, SIGTERM))
        return errno == ESRCH || (errno == ENOSYS && stopByID(session.pid));
    // Readable once it has ended, reaped or not: tmux built with utmp support can miss the exit
    // signal of a pane's process and leave it a zombie for good.
    for (int i = 0; i < timing().stopProbes; ++i) {
        // One poll lasts at most one probe, so the whole wait is about `stopProbes` times `probe`.
        // A poll that fails or is interrupted just uses up its turn.
        pollfd ended{fd, POLLIN, 0};
        const int waited = int(std::chrono::milliseconds(timing().probe).count());
        if (::poll(&ended, 1, waited) > 0)
            return true;
    }
    return false;
}

// Text sent to a terminal acts as key presses: a line feed inside it would submit half a command,
// and an escape would start a key sequence. Refused are 0x00 to 0x1F and 0x7F to 0x9F, so a tab
// fails while accented letters pass. Empty text passes.
bool typeable(const QString& text) {
    for (const char32_t c : text.toUcs4())
        if (c <= 0x1F || (c >= 0x7F && c <= 0x9F))
            return false;
    return true;
}

// Maps each pane's tty to what `format` yields for it. The line "/dev/pts/3 %7" gives the key
// "/dev/pts/3" and the value "%7"; later spaces stay in the value.
std::optional<QHash<QString, QString>>
tmuxPanesByTty(const AgentSession& session, const QString& format, double timeoutSeconds) {
    if (!session.tmux)
        return std::nullopt;
    const auto output =
        run(*session.tmux,
            session.tmuxSocket + QStringList{"list-panes", "-a", "-F", "#{pane_tty} " + format},
            timeoutSeconds);
    if (!output)
        return std::nullopt;
    QHash<QString, QString> panes;
    for (const QString& line : output->split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        // A line without a tty is skipped. A pane listed again, as happens when its window is
        // linked into several sessions, keeps its first entry.
        if (space > 0 && !panes.contains(line.left(space)))
            panes.insert(line.left(space), line.mid(space + 1));
    }
    return panes;
}

// The pane is found by the session's tty. This has to happen while the pane exists, so a caller
// that needs it after the agent's end asks beforehand.
std::optional<QString> tmuxPane(const AgentSession& session) {
    const auto panes = tmuxPanesByTty(session, QStringLiteral("#{pane_id}"));
    if (!panes || !panes->contains(session.tty))
        return std::nullopt;
    return panes->value(session.tty);
}

std::optional<QString> tmuxSession(const AgentSession& session, const QString& pane) {
    const QString id =
        trimmed(tmux(session, {"display-message", "-p", "-t", pane, "#{session_id}"}));
    return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
}

// Makes tmux keep the pane when its process ends, and returns the value the pane had of its own.
// An empty string means that it had none, and nothing means that it is not held. The value belongs
// in releaseTmuxPane, which tells the two apart.
std::optional<QString> holdTmuxPane(const AgentSession& session, const QString& pane) {
    const auto previous = tmux(session, {"show-options", "-p", "-v", "-t", pane, "remain-on-exit"});
    if (!previous)
        return std::nullopt;
    if (!tmux(session, {"set-option", "-p", "-t", pane, "remain-on-exit", "on"}))
        return std::nullopt;
    return previous->trimmed();
}

void releaseTmuxPane(const AgentSession& session, const QString& pane,
                     const std::optional<QString>& own) {
    if (!session.tmux || !own)
        return;
    // A pane that had no value of its own gets the option unset, not set to "off", so that it
    // follows its window's setting again.
    if (!own->isEmpty())
        tmux(session, {"set-option", "-p", "-t", pane, "remain-on-exit", *own});
    else
        tmux(session, {"set-option", "-p", "-u", "-t", pane, "remain-on-exit"});
}

// Waits first, so that a command which ends at once is seen as dead. For pane %7 the answer must
// be exactly "%7 0": a dead pane, a failed query and an answer about another pane all count as not
// running.
bool stillRunning(const QString& tmuxPath, const QStringList& socket, const QString& pane) {
    pause(timing().stillRunning);
    const auto answer = run(tmuxPath, socket + QStringList{"display-message", "-p", "-t", pane,
                                                           "#{pane_id} #{pane_dead}"});
    return trimmed(answer) == pane + QStringLiteral(" 0");
}

// An interactive login shell runs the line, so the user's startup files apply as they do in a
// terminal. The line is quoted to reach that shell as one word after `-c`.
QString tmuxShellCommand(const QString& resumeLine) {
    return AgentSessionScanner::quoted(AgentSessionScanner::loginShell()) +
           QStringLiteral(" -ilc ") + AgentSessionScanner::quoted(resumeLine);
}

// The latest activity, in whole seconds, of the sessions that show the pane. Nothing comes back if
// the pane is not listed or one of its times is no number, and callers then do not type.
std::optional<qint64> lastKeyAt(const AgentSession& session, const QString& pane) {
    // A window linked into several sessions (a session group) is listed once for each.
    const auto listing =
        tmux(session, {"list-panes", "-a", "-F", "#{pane_id} #{session_activity}"});
    if (!listing)
        return std::nullopt;
    std::optional<qint64> last;
    for (const QString& row : listing->split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList words = row.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool number = false;
        const qint64 at = words.size() == 2 ? words[1].toLongLong(&number) : 0;
        if (words.size() != 2 || words[0] != pane)
            continue;
        if (!number)
            return std::nullopt;
        last = std::max(last.value_or(at), at);
    }
    return last;
}

// Sleeps until the given second is over: for 100 it waits until 101.000. The wait is capped at one
// second, so a clock that was set back cannot stretch it.
void pastSecond(qint64 second) {
    const qint64 left = (second + 1) * 1000 - QDateTime::currentMSecsSinceEpoch();
    if (left > 0)
        pause(std::chrono::milliseconds(std::min<qint64>(left, 1000)));
}

// The pane's state picks one of three ways. A dead pane, kept by holdTmuxPane, is respawned with
// the resume line; a live one has the line typed at its shell; if neither answer comes, a new
// window is opened in the session `tmuxSessionID`. `held` is what holdTmuxPane returned.
Resumed resumeInTmux(const AgentSession& session, const QString& pane,
                     const std::optional<QString>& tmuxSessionID,
                     const std::optional<QString>& held, const Environment& environment,
                     qint64 keysBefore, const std::function<bool()>& mayStart) {
    const QString line = session.resumeCommand();
    if (!session.tmux || !typeable(line))
        return Resumed::failed;
    pause(timing().beforeTmux);
    const QString folder = session.cwd.value_or(QDir::homePath());
    // The tmux server may have been started with another PATH than the one given here, so new
    // panes are handed this one.
    QStringList environmentWords;
    if (environment.contains(QStringLiteral("PATH")))
        environmentWords = {"-e",
                            QStringLiteral("PATH=") + EnvironmentValue::of(environment, "PATH")};
    const QString command = tmuxShellCommand(line);
    const QString state =
        trimmed(tmux(session, {"display-message", "-p", "-t", pane, "#{pane_id} #{pane_dead}"}));
    // An empty `mayStart` allows the start. It is asked as late as possible, right before the step
    // that starts the agent, because the checks before it take time.
    auto allowed = [&mayStart] {
        return !mayStart || mayStart();
    };
    if (state == pane + QStringLiteral(" 1")) {
        const bool respawned =
            allowed() && tmux(session, QStringList{"respawn-pane", "-k", "-t", pane, "-c", folder} +
                                           environmentWords + QStringList{command})
                             .has_value();
        // The setting goes back only after this check: while the pane is still held, a command
        // that fails at once leaves a dead pane to be seen.
        const bool result = respawned && stillRunning(*session.tmux, session.tmuxSocket, pane);
        releaseTmuxPane(session, pane, held);
        return result ? Resumed::started : Resumed::failed;
    }
    if (state == pane + QStringLiteral(" 0")) {
        Resumed result = Resumed::failed;
        const QString shellText =
            trimmed(tmux(session, {"display-message", "-p", "-t", pane, "#{pane_pid}"}));
        bool number = false;
        // The shell must be the pane's own process, so a line is not typed into a shell that was
        // started inside another program.
        const qint32 shell = shellText.toInt(&number, 10);
        if (!shellText.isEmpty() && number &&
            shellSettled(terminalOf(shell), shell, std::nullopt)) {
            // What the user typed while the agent quit sits on the shell's line, and the resume
            // line would be joined to it. tmux tells seconds only; the quit came in a later second
            // than `keysBefore` (pastSecond), so every key since shows as a later one.
            const auto key = lastKeyAt(session, pane);
            // With `keysBefore` at 100, activity at 100 passes and 101 is reported as keysPressed;
            // an unknown time fails. The line is sent with `-l` as literal text, so that no part
            // of it is read as a key name, which is why Enter needs a call of its own.
            if (key && *key > keysBefore)
                result = Resumed::keysPressed;
            else if (key && outOfMode(session, pane) && allowed() &&
                     tmux(session, {"send-keys", "-t", pane, "-l", line}) &&
                     tmux(session, {"send-keys", "-t", pane, "Enter"}))
                result = Resumed::started;
        }
        releaseTmuxPane(session, pane, held);
        return result;
    }
    if (!tmuxSessionID || !allowed())
        return Resumed::failed;
    // The colon after the session id leaves the window's place to tmux, which takes a free index.
    // The new pane's id is printed for the check that follows.
    const QString newPane =
        trimmed(tmux(session, QStringList{"new-window", "-t", *tmuxSessionID + QLatin1Char(':'),
                                          "-c", folder, "-P", "-F", "#{pane_id}"} +
                                  environmentWords + QStringList{command}));
    if (newPane.isEmpty())
        return Resumed::failed;
    return stillRunning(*session.tmux, session.tmuxSocket, newPane) ? Resumed::started
                                                                    : Resumed::failed;
}

// A path set in tools() wins. Otherwise the tool is taken from inside an .app bundle, or from the
// folder in which the terminal's executable lies: "/usr/bin/wezterm-gui" gives "/usr/bin/wezterm".
QString wezTermTool(const QString& terminalBundle) {
    if (tools().wezterm)
        return *tools().wezterm;
    if (terminalBundle.endsWith(QStringLiteral(".app")))
        return terminalBundle + QStringLiteral("/Contents/MacOS/wezterm");
    return QFileInfo(terminalBundle).absolutePath() + QStringLiteral("/wezterm");
}

// The nearest terminal above the process must be the expected app. If another terminal sits in
// between, nothing is returned rather than an app further up.
std::optional<qint32> terminalApp(qint32 pid, const QString& terminalBundle) {
    const auto app = AgentSessionScanner::appKey(terminalBundle);
    const auto above = terminalAbove(AgentSessionScanner::processTable(), pid);
    if (!app || !above || above->second != *app)
        return std::nullopt;
    return above->first;
}

std::optional<qint64> tabKeyAt(const AgentSession& session, qint32 app) {
    if (!isWezTerm(session))
        return std::nullopt;
    const qint64 asked = QDateTime::currentMSecsSinceEpoch();
    const auto listing =
        run(wezTermTool(*session.terminalBundle), {"cli", "list-clients", "--format", "json"});
    const qint64 answered = QDateTime::currentMSecsSinceEpoch();
    // The idle time is told against a moment in between, and the last input in whole seconds:
    // an answer that took a second or more cannot tell which one.
    if (!listing || answered - asked >= 1000)
        return std::nullopt;
    // The middle of the two clock readings is off by less than half a second, so rounding recovers
    // the whole second. Asked at 10000 and answered at 10200 gives 10100; an idle time of 4.15 s
    // leads to 5950 and thus to second 6.
    const qint64 told = (asked + answered) / 2;
    std::optional<qint64> last;
    try {
        const QByteArray bytes = listing->toUtf8();
        const Json clients = Json::parse(std::string_view(bytes.constData(), bytes.size()));
        if (!clients.isArray())
            return std::nullopt;
        for (const Json& client : clients.toArray()) {
            const Json* pid = client.isObject() ? client.find("pid") : nullptr;
            // Clients of other processes are passed over, but a malformed idle time in one of this
            // app's makes the whole answer unknown.
            if (!pid || !pid->isInteger() || pid->toInteger() != app)
                continue;
            const Json* idle = client.find("idle_time");
            const Json* secs = idle && idle->isObject() ? idle->find("secs") : nullptr;
            const Json* nanos = idle && idle->isObject() ? idle->find("nanos") : nullptr;
            // The upper bound keeps the seconds small enough to be multiplied by 1000 without
            // overflow.
            if (!secs || !nanos || !secs->isInteger() || !nanos->isInteger() ||
                secs->toInteger() < 0 || secs->toInteger() > qint64(1) << 40 ||
                nanos->toInteger() < 0 || nanos->toInteger() >= 1000000000)
                return std::nullopt;
            const qint64 at = told - secs->toInteger() * 1000 - nanos->toInteger() / 1000000;
            const qint64 second = std::llround(double(at) / 1000.0);
            last = std::max(last.value_or(second), second);
        }
    } catch (const JsonError&) {
        return std::nullopt;
    }
    return last;
}

Resumed resumeInTab(const AgentSession& session, const Terminal& terminal,
                    std::optional<qint32> terminalProcess, qint64 keysBefore,
                    const std::function<bool()>& mayStart) {
    if (session.tmux || !session.terminalBundle)
        return Resumed::failed;
    const QString line = session.resumeCommand();
    const auto app = AgentSessionScanner::appKey(*session.terminalBundle);
    if (!typeable(line) || !app || !AgentSessionScanner::sameTabApps().contains(*app))
        return Resumed::failed;
    // Waiting for the shell can take many probes, so `mayStart` is asked after it, when its answer
    // is most recent.
    if (!shellSettled(terminal, std::nullopt, session.terminalBundle) || (mayStart && !mayStart()))
        return Resumed::failed;
    if (*app == QStringLiteral("WezTerm.app")) {
        const QString tool = wezTermTool(*session.terminalBundle);
        const auto listing = run(tool, {"cli", "list", "--format", "json"});
        if (!listing)
            return Resumed::failed;
        std::optional<qint64> paneID;
        try {
            const QByteArray bytes = listing->toUtf8();
            const Json panes = Json::parse(std::string_view(bytes.constData(), bytes.size()));
            if (!panes.isArray())
                return Resumed::failed;
            // All entries are checked before one is searched, so a malformed list fails as a
            // whole, even if the wanted pane stands first.
            for (const Json& pane : panes.toArray())
                if (!pane.isObject())
                    return Resumed::failed;
            for (const Json& pane : panes.toArray()) {
                const Json* tty = pane.find("tty_name");
                if (tty && tty->isString() && tty->toQString() == session.tty) {
                    const Json* id = pane.find("pane_id");
                    if (!id || !id->isInteger())
                        return Resumed::failed;
                    paneID = id->toInteger();
                    break;
                }
            }
        } catch (const JsonError&) {
            return Resumed::failed;
        }
        if (!paneID)
            return Resumed::failed;
        // What the user typed while the agent quit sits on the shell's line, and the resume line
        // would be joined to it. WezTerm tells whole seconds, as tmux does; the quit came in a
        // later second than `keysBefore`.
        const auto key = terminalProcess ? tabKeyAt(session, *terminalProcess) : std::nullopt;
        // Without the terminal's process or a readable input time, nobody can say whether the user
        // typed, so nothing is sent.
        if (!key)
            return Resumed::failed;
        if (*key > keysBefore)
            return Resumed::keysPressed;
        // The carriage return at the end is what Enter sends. With `--no-paste` the text arrives
        // as typed keys; in a bracketed paste the shell would hold the return as text instead of
        // running the line.
        return run(tool, {"cli", "send-text", "--pane-id", QString::number(*paneID), "--no-paste",
                          line + QChar(0x0D)})
                   ? Resumed::started
                   : Resumed::failed;
    }
    const auto script = tabScripts().find(*app);
    if (script == tabScripts().end())
        return Resumed::failed;
    const auto output = run(tools().osascript, {"-e", script->second, session.tty, line}, 10);
    return output && output->startsWith(QStringLiteral("ok")) ? Resumed::started : Resumed::failed;
}

// A process that cannot be read or has no terminal yields number 0, which onTerminal and
// foregroundShell both turn down.
Terminal terminalOf(qint32 pid) {
    Terminal terminal;
    const auto stat = ProcReader::stat(pid);
    if (!stat || stat->ttyNumber == 0)
        return terminal;
    terminal.number = stat->ttyNumber;
    terminal.tty = ProcReader::ttyPath(stat->ttyNumber).value_or(QString());
    terminal.file = ProcReader::terminalFile(pid, stat->ttyNumber);
    terminal.mountNamespace = ProcReader::link(pid, "ns/mnt");
    return terminal;
}

// The device number alone is not enough: separate devpts mounts, as in containers, can use the
// same number for different terminals. The terminal files are compared where both can be read,
// otherwise the mount namespaces, and an unreadable namespace counts as a mismatch.
bool onTerminal(const Process& process, const Terminal& terminal) {
    if (terminal.number == 0 || process.ttyNumber != terminal.number)
        return false;
    if (terminal.file)
        if (const auto file = ProcReader::terminalFile(process.pid, process.ttyNumber))
            return *file == *terminal.file;
    const auto space = ProcReader::link(process.pid, "ns/mnt");
    return terminal.mountNamespace && space && *space == *terminal.mountNamespace;
}

// Finds the shell at the prompt of a terminal, or nothing if something else may be reading its
// input. It takes the foreground group from the user's processes on the terminal, then demands
// that this group is one single process, its own leader, owned by the user and running a known
// shell. `onIt` replaces onTerminal when given.
std::optional<Process> foregroundShell(const Terminal& terminal,
                                       const QHash<qint32, Process>& table,
                                       const std::function<bool(const Process&)>& onIt) {
    const quint32 me = ::getuid();
    std::optional<qint32> group;
    for (const Process& p : table) {
        if (p.uid != me || p.ttyNumber != terminal.number || terminal.number == 0 ||
            !(onIt ? onIt(p) : onTerminal(p, terminal)))
            continue;
        if (group && *group != p.tpgid)
            return std::nullopt; // the foreground changes under us
        group = p.tpgid;
    }
    if (!group || *group <= 0)
        return std::nullopt;
    std::optional<Process> found;
    int count = 0;
    // Members are counted over the whole table, not just the user's: in a pipeline such as `ls |
    // less` the group has two, so the shell is not at its prompt.
    for (const Process& p : table)
        if (p.pgid == *group) {
            found = p;
            ++count;
        }
    if (count != 1)
        return std::nullopt;
    if (found->uid != ::getuid() || found->pgid != found->pid)
        return std::nullopt;
    // A shell started with `-c` runs a command and does not wait for input. Options are read up to
    // the first other word: "-c" and "-ilc" are turned down, while "--rcfile" passes despite its
    // c. The first word is the shell's own name, which for a login shell starts with a dash.
    const QStringList argv = AgentSessionScanner::arguments(found->pid).value_or(QStringList());
    for (int i = 1; i < argv.size() && argv[i].startsWith(QLatin1Char('-')); ++i)
        if (!argv[i].startsWith(QStringLiteral("--")) && argv[i].contains(QLatin1Char('c')))
            return std::nullopt;
    // The executable's file name decides, since a process can call itself what it likes in its
    // arguments.
    const auto exe = AgentSessionScanner::executable(found->pid);
    if (!exe || !shellNames().contains(AgentSessionScanner::lastComponent(*exe)))
        return std::nullopt;
    return found;
}

// The nearest terminal above the shell must also be the given app, which a shell inside another
// terminal's process tree does not meet.
bool shellWaiting(const Terminal& terminal, const QString& terminalBundle) {
    const auto table = AgentSessionScanner::processTable();
    const auto shell = foregroundShell(terminal, table);
    if (!shell)
        return false;
    const auto app = AgentSessionScanner::appKey(terminalBundle);
    const auto above = terminalAbove(table, shell->pid);
    return app && above && above->second == *app;
}

// Takes a fresh process table for each check and wants five good ones in a row, since a shell can
// hold the foreground briefly between two programs. A given `shell` pid is compared and the bundle
// is then ignored.
bool shellSettled(const Terminal& terminal, std::optional<qint32> shell,
                  const std::optional<QString>& terminalBundle) {
    int positives = 0;
    for (int check = 0; check < 30; ++check) {
        const auto found = foregroundShell(terminal, AgentSessionScanner::processTable());
        bool positive = found.has_value();
        if (positive && shell)
            positive = found->pid == *shell;
        else if (positive && terminalBundle)
            positive = shellWaiting(terminal, *terminalBundle);
        // One bad check starts the count anew: good, good, bad and five good ones succeed at the
        // eighth check. After 30 checks without such a run the answer is false.
        positives = positive ? positives + 1 : 0;
        if (positives == 5)
            return true;
        pause(timing().probe);
    }
    return false;
}

} // namespace SessionRestart
