/*
 * Opens a past session on its web page, through a desktop app's link, or by running a resume
 * script in a terminal, in that order of preference. The choice is made on the caller's thread,
 * and a terminal start is queued to the application's thread, where a coroutine claims the
 * conversation, looks for a running copy and starts the script if there is none. The same look
 * serves callers that want a running copy brought forward, and they also count starts still on
 * their way. Links, terminals and the scan for running agents are reached through one table of
 * functions that can be replaced, so replace entries before any open or look runs: they are read
 * without a lock.
 */
#include "index/SessionOpener.h"

#include "index/SessionSources.h"
#include "platform/Blocking.h"
#include "platform/RegularFile.h"
#include "sessions/CodexThreads.h"
#include "sessions/ResumeClaims.h"
#include "sessions/SessionFocus.h"
#include "sessions/SessionHolders.h"
#include "sessions/SessionRestart.h"
#include "sessions/TerminalLauncher.h"
#include "sessions/UnlistedAgents.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace SessionOpener {

namespace {

Hooks makeHooks() {
    Hooks made;
    // The result of openUrl is dropped, so a link that fails to open goes unreported.
    made.openURL = [](const QUrl& url) {
        QDesktopServices::openUrl(url);
    };
    made.hasHandler = hasSchemeHandler;
    made.terminal = scriptableTerminal;
    made.reopen = reopen;
    made.openInTerminal = TerminalLauncher::open;
    // Home and environment are read at each call, so every look scans afresh.
    made.running = [] {
        return runningAgents(QDir::homePath(), SessionSources::shellEnvironment());
    };
    made.loaded = [](const IndexedSession& session) {
        // The harness is tested first, so other sessions do not pay for the lookup of held
        // threads.
        return session.harness == QStringLiteral("codex") &&
               SessionIDs::codexHeldThreads(QDir::homePath(), SessionSources::shellEnvironment())
                   .contains(session.sessionID);
    };
    made.bringForward = SessionFocus::bringForward;
    return made;
}

// A tmux this user may run: a regular file of root or the user that nobody else may change.
bool trustedProgram(const QString& path) {
    struct stat info {};
    // stat follows symbolic links, so type, owner and mode are those of the program the path leads
    // to.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    if (info.st_uid != 0 && info.st_uid != ::geteuid())
        return false;
    // Mode 0755 passes; 0775 fails on the group's write bit.
    return (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The user's own folder comes first, then the system ones in their listed order.
QStringList dataFolders() {
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset variable is empty and fails this test too, so unset and relative values both get
    // the default.
    if (!home.startsWith(QLatin1Char('/')))
        home = QDir::homePath() + QStringLiteral("/.local/share");
    QStringList folders{home};
    QString system = qEnvironmentVariable("XDG_DATA_DIRS");
    if (system.isEmpty())
        system = QStringLiteral("/usr/local/share:/usr/share");
    // Empty and relative entries are dropped: "/usr/share::share" adds just /usr/share.
    for (const QString& folder : system.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (folder.startsWith(QLatin1Char('/')))
            folders << folder;
    return folders;
}

// Compares whole entries, so a type that merely begins with the wanted one does not match.
bool listsType(const QByteArray& text, const QByteArray& type) {
    for (const QByteArray& line : text.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.startsWith("MimeType="))
            continue;
        // 9 is the length of "MimeType=". "MimeType=text/html;x-scheme-handler/codex;" gives those
        // two types and an empty last entry, which equals no handler type.
        for (const QByteArray& entry : trimmed.mid(9).split(';'))
            if (entry.trimmed() == type)
                return true;
    }
    return false;
}

// Declared ahead because launch needs it; the body follows the public functions it builds on.
Found look(const IndexedSession& session, bool claims);

// Where a launched resume runs, for the sentence of a second one.
QString startingWhere(const IndexedSession& session, const std::optional<TerminalTarget>& target) {
    return AgentSession::displayName(session.harness) +
           (target && target->kind == TerminalTarget::Kind::tmux
                ? QStringLiteral(" in a new tmux window")
                : QStringLiteral(" in a new terminal window"));
}

// A terminal that refuses the script hands over to the default one, whose failure is not
// reported. Arguments by value: they live in the coroutine's frame.
QCoro::Task<void> launch(IndexedSession session, bool fork, QString script,
                         std::optional<TerminalTarget> target) {
    // Its agent takes a moment to show in a scan, so the conversation is claimed until it does;
    // a second Enter, or a restart resuming it, in that moment starts nothing. Claimed before
    // the look, so that no start can slip in between a look that found none and the claim.
    std::optional<ResumeClaims::Claim> claim;
    // A fork takes no claim and skips the look, so a running copy does not hold it back.
    if (!fork) {
        claim =
            ResumeClaims::take(session.harness, session.sessionID, startingWhere(session, target));
        // Another start already has this conversation, so this one ends without a word.
        if (!claim)
            co_return;
        // Looked for only now: the resume must not race a copy that started meanwhile.
        auto looking = Blocking::run([session] { return look(session, false); });
        // Where look found a holder it has already tried to bring it forward, so there is nothing
        // left to do here.
        if ((co_await std::move(looking)).running != Running::no)
            co_return;
    }
    if (target) {
        try {
            co_await hooks().reopen(script, *target);
            // Reached after reopen succeeded. If it throws, the claim stays with this coroutine
            // while the default terminal is tried.
            if (claim)
                claim->keepFor(ResumeClaims::startGrace);
            // Without this return the script would be started a second time below.
            co_return;
        } catch (...) {
        }
    }
    try {
        co_await hooks().openInTerminal(script);
        if (claim)
            claim->keepFor(ResumeClaims::startGrace);
    } catch (...) {
    }
}

} // namespace

// Built on the first call. Callers share the one table by reference, so a changed entry holds for
// all later calls.
Hooks& hooks() {
    static Hooks installed = makeHooks();
    return installed;
}

std::vector<AgentSession> runningAgents(const QString& home, const Environment& environment) {
    std::vector<AgentSession> found = AgentSessionScanner::scan(home, environment, false);
    // The range is evaluated once, before the first push_back, so find is given the scan's list as
    // it was.
    for (AgentSession& other : UnlistedAgents::find(home, environment, found))
        found.push_back(std::move(other));
    return found;
}

// Reads desktop entries from disk at each call and stops at the first that lists the scheme; for
// "codex" the type sought is x-scheme-handler/codex.
bool hasSchemeHandler(const QString& scheme) {
    const QByteArray type = "x-scheme-handler/" + scheme.toUtf8();
    for (const QString& folder : dataFolders()) {
        QDirIterator entries(folder + QStringLiteral("/applications"), {"*.desktop"}, QDir::Files,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            // A file that cannot be read is skipped and the search goes on.
            const auto bytes = RegularFile::read(entries.next(), 64 * 1024);
            if (bytes && listsType(*bytes, type))
                return true;
        }
    }
    return false;
}

std::vector<RunningProgram> runningPrograms() {
    using namespace AgentSessionScanner;
    const quint32 me = ::geteuid();
    std::vector<RunningProgram> out;
    for (const Process& process : processTable()) {
        if (process.uid != me)
            continue;
        // A process may end after the table was taken: without an executable it is left out,
        // without arguments it stays with an empty list.
        if (const auto exe = executable(process.pid))
            out.push_back({process.pid, process.started, *exe,
                           arguments(process.pid).value_or(QStringList()),
                           process.tty.has_value()});
    }
    // Oldest first, with the pid breaking ties, so terminalFor's pick does not depend on the order
    // of the process table.
    std::sort(out.begin(), out.end(), [](const RunningProgram& a, const RunningProgram& b) {
        return a.started != b.started ? a.started < b.started : a.pid < b.pid;
    });
    return out;
}

// A tmux client wins over a terminal app wherever it stands in the list. With an app first and a
// client second, the app is noted, the loop goes on and the client is returned; among apps the
// first usable one stays.
std::optional<TerminalTarget> terminalFor(const std::vector<RunningProgram>& programs,
                                          const UserSeat::Table& table,
                                          const UserSeat::Here& here) {
    using namespace AgentSessionScanner;
    std::optional<TerminalTarget> app;
    for (const RunningProgram& program : programs) {
        if (!UserSeat::sitsHere(program.pid, table, here))
            continue;
        const QString name = lastComponent(program.executable);
        // A tmux with a terminal is a client; its server has none.
        if (name == QStringLiteral("tmux") && program.hasTerminal &&
            trustedProgram(program.executable)) {
            QStringList socket = tmuxSocket(program.arguments);
            // Named outright, because tmux without a socket option would follow a TMUX variable in
            // this process's environment, perhaps to another server.
            if (socket.isEmpty())
                socket = {QStringLiteral("-L"), QStringLiteral("default")};
            return TerminalTarget{TerminalTarget::Kind::tmux, program.executable, {}, socket};
        }
        const auto key = linuxTerminals().find(name);
        // The terminal itself shows a window here, not only a program started inside it.
        if (app || key == linuxTerminals().end() || *key == QStringLiteral("Terminal.app") ||
            !here.windowOwners.count(program.pid))
            continue;
        // A terminal without a reopen method leaves the choice open for a later program.
        if (const auto method = reopenMethods().find(*key); method != reopenMethods().end())
            app = TerminalTarget{TerminalTarget::Kind::app, program.executable, *method, {}};
    }
    return app;
}

std::optional<TerminalTarget> scriptableTerminal() {
    return terminalFor(runningPrograms(), UserSeat::table(), UserSeat::here());
}

// Failure is told by an exception, which launch needs in order to fall back to the default
// terminal.
QCoro::Task<void> reopen(QString script, TerminalTarget target) {
    if (target.kind == TerminalTarget::Kind::app) {
        co_await TerminalLauncher::reopen(script, target.program, target.method);
        co_return;
    }
    const QString file = TerminalLauncher::write(script);
    auto opened = Blocking::run([target, file] {
        // The socket options must precede the command, as in: tmux -L default new-window FILE.
        return SessionRestart::run(target.program,
                                   target.socket + QStringList{QStringLiteral("new-window"), file});
    });
    if (!co_await opened)
        throw TerminalLauncher::Error("tmux did not open a window");
}

std::optional<QUrl> desktopAppURL(const IndexedSession& session, bool asked) {
    QString prefix;
    if (session.harness == QStringLiteral("codex") &&
        (asked || session.origin == QStringLiteral("desktop")))
        prefix = QStringLiteral("codex://threads/");
    else if (session.harness == QStringLiteral("claude-code") && asked)
        prefix = QStringLiteral("claude://resume?session=");
    if (prefix.isEmpty() || session.sessionID.isEmpty())
        return std::nullopt;
    // The id comes from another program's files: escaped, it cannot add a path or a parameter.
    const QUrl url(prefix + QString::fromLatin1(QUrl::toPercentEncoding(session.sessionID)),
                   QUrl::StrictMode);
    // The handler search may read many files, so it comes after the cheap checks. Without a
    // handler the caller goes on as if there were no link.
    if (!url.isValid() || !hooks().hasHandler(url.scheme()))
        return std::nullopt;
    return url;
}

void open(const IndexedSession& session, bool fork, bool inApp) {
    // A web page settles it before `fork` and `inApp` are considered.
    if (const auto page = session.webURL()) {
        hooks().openURL(*page);
        return;
    }
    // The links name a session but cannot ask for a fork, so a fork goes to the terminal.
    if (!fork)
        if (const auto link = desktopAppURL(session, inApp)) {
            hooks().openURL(*link);
            return;
        }
    const QString script = AgentSessionScanner::restartScript(terminalLine(session, fork));
    const std::optional<TerminalTarget> target = hooks().terminal();
    // Queued, so launch begins in the application's event loop after open has returned; the
    // captures are copies because the caller's session may be gone by then.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [session, fork, script, target] { launch(session, fork, script, target); },
        Qt::QueuedConnection);
}

// Blocks during the process scan; bringForward is the form to await.
Found bringForwardNow(const IndexedSession& session) {
    return look(session, true);
}

namespace {

// `claims`: a start this app has on its way counts as a copy that may run (a launch holding
// the claim itself looks without it).
Found look(const IndexedSession& session, bool claims) {
    if (session.isWeb() || session.sessionID.isEmpty())
        return {};
    const SessionHolders::Found found =
        SessionHolders::find(hooks().running(), session.harness, session.sessionID, session.cwd);
    // A scan that shows a copy, even a possible one, takes over from the claim. A claim is asked
    // about just when the scan found nothing.
    if (!found.holding.empty() || !found.mayHold.empty())
        ResumeClaims::settled(session.harness, session.sessionID);
    else if (const auto starting =
                 claims ? ResumeClaims::claimed(session.harness, session.sessionID) : std::nullopt)
        return {Running::mayRun, *starting};
    // Holders are tried in turn until one comes forward, so a refusal by the first does not end
    // the search.
    for (const AgentSession& holder : found.holding)
        if (hooks().bringForward(holder))
            return {Running::broughtForward};
    // A certain holder outranks possible ones: one that cannot be shown plus two in mayHold still
    // answers unreachable.
    if (!found.holding.empty())
        return {Running::unreachable};
    if (!found.mayHold.empty())
        return {Running::mayRun, SessionHolders::where(found.mayHold)};
    // Open in a client that is no session of a terminal (an app server's): where its desktop
    // app's link does not apply, it runs where it cannot be shown.
    if (!desktopAppURL(session, false) && hooks().loaded(session))
        return {Running::unreachable};
    return {};
}

} // namespace

// The session is taken by value, since a reference could dangle once the coroutine is suspended.
QCoro::Task<Found> bringForward(IndexedSession session) {
    auto looking = Blocking::run([session] { return bringForwardNow(session); });
    co_return co_await std::move(looking);
}

QString unreachableNote(const IndexedSession& session) {
    return QStringLiteral("\u201c") + session.title +
           QStringLiteral("\u201d is running where Corvane can\u2019t bring it forward");
}

// Builds the text alone; the caller has to copy the command for the last sentence to be true.
QString mayRunNote(const IndexedSession& session, const QString& where) {
    return QStringLiteral("\u201c") + session.title +
           QStringLiteral("\u201d may already be open in ") + where +
           QStringLiteral(". Its resume command is copied.");
}

// A session with no recorded folder does not count as gone. True therefore implies that cwd has a
// value, which terminalLine relies on when it dereferences it.
bool folderGone(const IndexedSession& session) {
    return session.cwd && !session.cwd->isEmpty() && !QFileInfo::exists(*session.cwd);
}

bool resumesOnlyInItsFolder(const IndexedSession& session) {
    return session.harness == QStringLiteral("pi") && folderGone(session);
}

QString goneFolderNote(const IndexedSession& session) {
    return QStringLiteral("The folder of \u201c") + session.title +
           QStringLiteral("\u201d is gone: ") + session.shortDirectory().value_or(QString());
}

QString terminalLine(const IndexedSession& session, bool fork) {
    if (!folderGone(session))
        return commandLine(session, fork);
    const QString note = QStringLiteral("Its folder ") + *session.cwd +
                         QStringLiteral(" is gone: it starts in your home folder.");
    // The note is an argument and not the format, so a % in a folder name prints as it is. The
    // semicolon lets the resume run whatever printf returns.
    return QStringLiteral("printf '%s\\n' ") + AgentSessionScanner::quoted(note) +
           QStringLiteral("; ") + commandLine(session, fork);
}

QString commandLine(const IndexedSession& session, bool fork) {
    const QString line = session.resumeCommand(fork);
    if (!folderGone(session))
        return line;
    // With && the resume does not run if the change to the home folder fails.
    return QStringLiteral("cd -- ") + AgentSessionScanner::quoted(QDir::homePath()) +
           QStringLiteral(" && ") + line;
}

} // namespace SessionOpener
