/*
 * Finds the CLI executable and the environment to run it in. A login shell runs probeScript,
 * parseProbe reads its marked lines into a Probe, and pick combines that with the override, the
 * home folder and the fallback directories. The locate overloads retry a timed-out probe with a
 * longer limit; one goes through the shared LoginShellProbe, the other starts shells itself. find
 * and resolve are thinner entries on the same path.
 */
#include "cli/CLILocator.h"

#include "cli/CLIError.h"
#include "cli/CreatedKey.h"
#include "cli/LoginShellProbe.h"
#include "platform/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps unset apart from set but empty, which mergedPath and the callers' optionals rely on.
std::optional<QString> lookup(const Environment& environment, const char* name) {
    auto found = environment.find(QString::fromLatin1(name));
    if (found == environment.end())
        return std::nullopt;
    return found->second;
}

// One field of this user's password-database entry, empty when there is none.
QString passwordDatabaseField(char* passwd::*field) {
    struct passwd entry {};
    struct passwd* found = nullptr;
    // The entry's strings point into this buffer, so the field must be decoded before returning.
    // An entry too large for it makes the call fail and gives an empty field.
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) != 0 || !found ||
        !(found->*field))
        return {};
    return QFile::decodeName(found->*field);
}

// Every line break the probe's output may use.
QStringList splitLines(const QString& text) {
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool isBreak = c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' ||
                             c == u'\u0085' || c == u'\u2028' || c == u'\u2029';
        if (!isBreak) {
            current.append(text[i]);
            continue;
        }
        // CR LF counts as one break. Empty lines are dropped anyway.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        if (!current.isEmpty())
            lines.append(current);
        current.clear();
    }
    if (!current.isEmpty())
        lines.append(current);
    return lines;
}

} // namespace

// Startup files may print text of their own, hence the marker before each line of interest. It
// sits inside a single-quoted printf format, so it must hold no quote or percent sign. The PELM_*
// pattern is wider than what is kept; forwards makes the final choice.
const QString& CLILocator::probeScript() {
    static const QString script =
        QStringLiteral("printf '") + marker + QStringLiteral("PATH=%s\\n' \"$PATH\"; printf '") +
        marker + QStringLiteral("CLI=%s\\n' \"$(command -v pelm)\"; ") +
        QStringLiteral(
            "env | while IFS= read -r line; do case \"$line\" in "
            "PELM_*|XDG_CONFIG_HOME=*|CODEX_HOME=*|OPENCODE_CONFIG=*|CLAUDE_CONFIG_DIR=*|"
            "PI_CODING_AGENT_DIR=*|HERMES_HOME=*|CONDUCTOR_HOME=*) printf '") +
        marker + QStringLiteral("ENV=%s\\n' \"$line\";; esac; done");
    return script;
}

const QStringList& CLILocator::ignoredVariables() {
    static const QStringList names{CreatedKey::environmentVariable,
                                   QStringLiteral("PELM_NO_TOOL_AVAILABILITY")};
    return names;
}

// Matched by exact name in forwards. A new name that doesn't begin with PELM_ must also be added
// to the case pattern in probeScript, or the shell never reports it.
const QStringList& CLILocator::harnessLocations() {
    static const QStringList names{QStringLiteral("XDG_CONFIG_HOME"),
                                   QStringLiteral("CODEX_HOME"),
                                   QStringLiteral("OPENCODE_CONFIG"),
                                   QStringLiteral("CLAUDE_CONFIG_DIR"),
                                   QStringLiteral("PI_CODING_AGENT_DIR"),
                                   QStringLiteral("HERMES_HOME"),
                                   QStringLiteral("CONDUCTOR_HOME"),
                                   QStringLiteral("PELM_CONDUCTOR_APP_SUPPORT"),
                                   QStringLiteral("PELM_CLAUDE_DESKTOP_APP_SUPPORT")};
    return names;
}

// An unusable SHELL is passed over for the password database, and then for /bin/sh, so the probe
// has a program to start.
QString CLILocator::loginShell(const Environment& environment) {
    if (auto shell = lookup(environment, "SHELL"); shell && isExecutable(*shell))
        return *shell;
    const QString fromDatabase = passwordDatabaseField(&passwd::pw_shell);
    if (!fromDatabase.isEmpty() && isExecutable(fromDatabase))
        return fromDatabase;
    return QStringLiteral("/bin/sh");
}

QString CLILocator::userHome() {
    QString home = QDir::homePath();
    if (home.isEmpty())
        home = passwordDatabaseField(&passwd::pw_dir);
    return home;
}

CLILocator::Located CLILocator::locate(const std::optional<QString>& override) {
    const QString home = userHome();
    const Environment environment = ChildProcess::currentEnvironment();
    const auto cliOf = [&](const Probe& probe) {
        return pick(probe, override, home, environment, std::nullopt);
    };
    // An answer whose own CLI has gone since may no longer be what the shell would say.
    const auto holds = [&](const Probe& probe) {
        // The CLI may still be found in a fallback directory after the one the shell named has
        // vanished. Checking probe.cli as well turns down such an answer.
        return cliOf(probe) && (!probe.cli || isExecutable(*probe.cli));
    };
    const Timeouts timeouts;
    LoginShellProbe& shell = LoginShellProbe::shared();
    const LoginShellProbe::Shell thisUser = LoginShellProbe::thisUser();
    Probe probe = shell.ask(thisUser, timeouts.first, LoginShellProbe::Since::call, holds);
    std::optional<ResolvedCLI> found = cliOf(probe);
    // An empty override counts as none, here and in pick.
    const bool pinned = override && !override->isEmpty();
    if (!found && !pinned && probe.timedOut) {
        // The same probe, to its end: a heavy profile or a busy machine may need longer.
        probe = shell.ask(thisUser, timeouts.again, LoginShellProbe::Since::call, holds);
        found = cliOf(probe);
    }
    return {std::move(found), !pinned && probe.timedOut};
}

// Three outcomes: a CLI, an empty result when none was found, or a thrown unchecked error when the
// shell's silence leaves the question open.
std::optional<ResolvedCLI> CLILocator::find(const std::optional<QString>& override) {
    Located located = locate(override);
    if (located.unchecked())
        throw CLIError::unchecked();
    return std::move(located.cli);
}

// One probe with the default time-out and no retry; a time-out is not reported to the caller.
std::optional<ResolvedCLI> CLILocator::resolve(const std::optional<QString>& override,
                                               const QString& home, const Environment& environment,
                                               const std::optional<QStringList>& fallbacks) {
    const Probe probe = probeLoginShell(loginShell(environment), home);
    return pick(probe, override, home, environment, fallbacks);
}

// Runs its own shell, at most twice, so the wait can reach the sum of both time-outs. The second
// run starts afresh, and its answer replaces the first.
CLILocator::Located CLILocator::locate(const std::optional<QString>& override, const QString& home,
                                       const Environment& environment,
                                       const std::optional<QStringList>& fallbacks,
                                       Timeouts timeouts) {
    const QString shell = loginShell(environment);
    Probe probe = probeLoginShell(shell, home, timeouts.first);
    std::optional<ResolvedCLI> found = pick(probe, override, home, environment, fallbacks);
    const bool pinned = override && !override->isEmpty();
    if (!found && !pinned && probe.timedOut) {
        // A heavy profile or a busy machine may need longer than the first look allowed.
        probe = probeLoginShell(shell, home, timeouts.again);
        found = pick(probe, override, home, environment, fallbacks);
    }
    // A pinned CLI is there or not, whatever the shell says.
    return {std::move(found), !pinned && probe.timedOut};
}

std::optional<ResolvedCLI> CLILocator::pick(const Probe& probe,
                                            const std::optional<QString>& override,
                                            const QString& home, const Environment& environment,
                                            const std::optional<QStringList>& fallbacks) {
    ResolvedCLI resolved;
    resolved.searchPath = mergedPath(probe.path, home, lookup(environment, "PATH"));
    resolved.environment = probe.environment;
    resolved.hasLoginShellPath = probe.path.has_value();

    // An override is final: if it can't be executed the result is empty, and no other candidate is
    // tried, so a mistyped path doesn't silently start a different CLI.
    if (override && !override->isEmpty()) {
        if (!isExecutable(*override))
            return std::nullopt;
        resolved.path = *override;
        return resolved;
    }
    // Order is preference: the copy in ~/.local/bin wins over the one the shell names, and the
    // fallback directories come last. An empty fallbacks list adds none, while nullopt means the
    // default ones.
    QStringList candidates{home + QStringLiteral("/.local/bin/pelm")};
    if (probe.cli)
        candidates.append(*probe.cli);
    for (const QString& directory : fallbacks.value_or(fallbackDirectories(home)))
        candidates.append(directory + QStringLiteral("/pelm"));
    for (const QString& candidate : candidates) {
        if (isExecutable(candidate)) {
            resolved.path = candidate;
            return resolved;
        }
    }
    return std::nullopt;
}

CLILocator::Probe CLILocator::probeLoginShell(const QString& shell, const QString& home,
                                              std::chrono::milliseconds timeout) {
    ChildProcess::Spec spec;
    spec.program = shell;
    // The flags ask for a login and interactive shell, so that PATH changes made in either kind of
    // startup file are seen.
    spec.arguments = {QStringLiteral("-lic"), probeScript()};
    spec.workingDirectory = home;
    spec.discardStderr = true;
    // The process layer keeps the time-out armed until the pipe closes, so a startup file that
    // leaves a background job holding stdout cannot hold the probe.
    spec.timeout = timeout;
    const ChildProcess::Result result = ChildProcess(std::move(spec)).run();
    if (!result.launched)
        return {};
    // Output is parsed even after a time-out, so lines printed before it still count.
    Probe probe = parseProbe(QString::fromUtf8(result.stdoutBytes));
    probe.timedOut = result.timedOut;
    return probe;
}

// Lines without the marker are skipped, and a later PATH, CLI or repeated variable replaces the
// earlier one.
CLILocator::Probe CLILocator::parseProbe(const QString& output) {
    Probe probe;
    for (const QString& line : splitLines(output)) {
        if (!line.startsWith(marker))
            continue;
        const QString rest = line.mid(marker.size());
        if (rest.startsWith(QLatin1String("ENV="))) {
            const QString assignment = rest.mid(4);
            // Splits at the first equals sign only: CODEX_HOME=/a=b gives the name CODEX_HOME and
            // the value /a=b.
            const qsizetype equals = assignment.indexOf(QLatin1Char('='));
            if (equals < 0)
                continue;
            const QString name = assignment.left(equals);
            if (forwards(name))
                probe.environment[name] = assignment.mid(equals + 1);
        } else if (rest.startsWith(QLatin1String("PATH="))) {
            probe.path = rest.mid(5);
        } else if (rest.startsWith(QLatin1String("CLI="))) {
            // For an alias or function, command -v prints something other than a path. Only text
            // starting with a slash can be a CLI to run.
            const QString cli = rest.mid(4);
            probe.cli =
                cli.startsWith(QLatin1Char('/')) ? std::optional<QString>(cli) : std::nullopt;
        }
    }
    return probe;
}

// The ignored names are tested first, so they stay out even where a later rule would accept them.
bool CLILocator::forwards(const QString& name) {
    if (ignoredVariables().contains(name))
        return false;
    if (name == QLatin1String("PELM_ENVIRONMENT") || name == QLatin1String("PELM_PROFILE") ||
        name == QLatin1String("PELM_API_URL") || name.startsWith(QLatin1String("PELM_CORVANE_")))
        return true;
    return harnessLocations().contains(name);
}

// A probed PATH replaces the base one, even when empty. With "/opt/bin:/usr/bin" and the home
// /home/al the result is
// /opt/bin:/usr/bin:/home/al/.local/bin:/usr/local/bin:/bin:/usr/sbin:/sbin, as the first
// occurrence keeps its place. Empty entries, which a shell reads as the current directory, are
// dropped.
QString CLILocator::mergedPath(const std::optional<QString>& probed, const QString& home,
                               const std::optional<QString>& base) {
    const QString source = probed ? *probed : base.value_or(QString());
    QStringList entries = source.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    entries << fallbackDirectories(home) << QStringLiteral("/usr/bin") << QStringLiteral("/bin")
            << QStringLiteral("/usr/sbin") << QStringLiteral("/sbin");
    QStringList kept;
    for (const QString& entry : entries)
        if (!entry.isEmpty() && !kept.contains(entry))
            kept.append(entry);
    return kept.join(QLatin1Char(':'));
}

// Shared by pick, mergedPath and the advice shown to users, so a change here alters the search,
// the children's PATH and the wording together.
QStringList CLILocator::fallbackDirectories(const QString& home) {
    return {home + QStringLiteral("/.local/bin"), QStringLiteral("/usr/local/bin")};
}

// stat follows symbolic links, so a link to a program counts and a dangling one doesn't.
// Directories need their own test because X_OK on them means permission to enter.
bool CLILocator::isExecutable(const QString& path) {
    if (path.isEmpty())
        return false;
    const QByteArray encoded = QFile::encodeName(path);
    struct stat info {};
    return ::stat(encoded.constData(), &info) == 0 && !S_ISDIR(info.st_mode) &&
           ::access(encoded.constData(), X_OK) == 0;
}
