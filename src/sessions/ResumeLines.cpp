/*
 * Composes the shell text that resumes an agent session and decides how a terminal can reopen it.
 * resumeCommand() builds one line from the program, its options and the harness's own resume
 * syntax, passing words through quoted(). restartScript() wraps such a line in a script for the
 * login shell, and reopenMethod() looks up how the session's terminal application is made to run
 * something.
 */
#include "sessions/ResumeLines.h"

#include "sessions/AgentSessionScanner.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <pwd.h>
#include <unistd.h>

namespace AgentSessionScanner {

QString quoted(const QString& word) {
    static const QRegularExpression bare("^[A-Za-z0-9_./+@:-]+$");
    if (bare.match(word).hasMatch())
        return word;
    QString escaped = word;
    // Inside single quotes a quote can't be escaped, so each one closes the string, adds \' and
    // opens it again: it's becomes 'it'\''s'.
    escaped.replace("'", "'\\''");
    return "'" + escaped + "'";
}

bool isSafeSessionID(const QString& id) {
    // An id comes from another program's files; one that looks like an option would be read as
    // one by the agent after its resume flag.
    // Anchored whole: "$" alone would also match before a final line feed.
    static const QRegularExpression safe(
        QRegularExpression::anchoredPattern("[A-Za-z0-9_][A-Za-z0-9_.:+@-]*"));
    return safe.match(id).hasMatch();
}

// The order is folder, program, options, resume part, resume options, model. For codex with
// session abc, folder "/my dir" and model m, without options, the result is: cd -- '/my dir' &&
// codex resume abc -m m
QString resumeCommand(const QString& harness, const AgentSession::Resume& requested,
                      const std::optional<QString>& cwd, const std::optional<QString>& model,
                      const QStringList& options, const QStringList& resumeOptions,
                      const std::optional<QStringList>& program) {
    // A working copy, since an id that fails the check is swapped for the agent's picker.
    AgentSession::Resume resume = requested;
    if (resume.isSession() && !isSafeSessionID(resume.id))
        resume = AgentSession::Resume::pick();

    QStringList words;
    // A given program replaces the harness's default command entirely, word by word.
    if (program) {
        for (const QString& word : *program)
            words << quoted(word);
    } else {
        // A harness without an entry in commands() is started by its own id.
        words << commands().value(harness, harness);
    }
    for (const QString& option : options)
        words << quoted(option);
    QString line = words.join(' ');

    // A fresh start gets neither the resume options nor the model.
    if (resume.kind != AgentSession::Resume::Kind::Fresh) {
        const bool session = resume.isSession();
        const QString id = session ? quoted(resume.id) : QString();
        if (harness == "claude-code")
            line += session ? " --resume " + id : " --resume";
        else if (harness == "codex")
            line += session ? " resume " + id : " resume";
        else if (harness == "opencode")
            line += session ? " -s " + id : "";
        else if (harness == "pi")
            line += session ? " --session " + id : " -r";
        else if (harness == "hermes")
            line += session ? " --resume " + id : " -c";
        for (const QString& option : resumeOptions)
            line += " " + quoted(option);
        // The model is passed on for codex and pi; for other harnesses it is dropped.
        if (model) {
            if (harness == "codex")
                line += " -m " + quoted(*model);
            else if (harness == "pi")
                line += " --model " + quoted(*model);
        }
    }
    // "--" keeps a folder that begins with "-" from being read as an option of cd.
    if (cwd)
        return "cd -- " + quoted(*cwd) + " && " + line;
    return line;
}

QString loginShell() {
    // getpwuid() returns null when the user has no entry; the fallback at the end covers that.
    const passwd* entry = getpwuid(getuid());
    if (entry && entry->pw_shell) {
        const QString shell = QString::fromLocal8Bit(entry->pw_shell);
        QFileInfo info(shell);
        // Accounts with logins disabled often name nologin or false as their shell. These are
        // executable files too, but would exit without running the line.
        if (shell.startsWith('/') && info.isFile() && info.isExecutable() &&
            !shell.endsWith("/nologin") && !shell.endsWith("/false"))
            return shell;
    }
    return "/bin/sh";
}

QString restartScript(const QString& line) {
    return restartScript(line, loginShell());
}

QString restartScript(const QString& line, const QString& shell) {
    // The flags are joined as -il because Linux hands everything after the interpreter to it as
    // one argument. The final exec replaces the script's shell with a fresh one, so the terminal
    // stays usable after the agent ends.
    return "#!" + shell + " -il\n" + line + "\nexec " + shell + " -il\n";
}

const QMap<QString, ReopenMethod>& reopenMethods() {
    using K = ReopenMethod::Kind;
    // Kind decides which fields count: Arguments uses the list alone, Tool adds a path inside the
    // application, OpenScript needs neither.
    static const QMap<QString, ReopenMethod> table{
        {"Terminal.app", {K::OpenScript, {}, {}}},
        {"iTerm.app", {K::OpenScript, {}, {}}},
        {"iTerm2.app", {K::OpenScript, {}, {}}},
        {"Warp.app", {K::OpenScript, {}, {}}},
        {"Ghostty.app", {K::Arguments, {}, {"-e"}}},
        {"kitty.app", {K::Arguments, {}, {}}},
        {"Alacritty.app", {K::Arguments, {}, {"-e"}}},
        {"WezTerm.app", {K::Tool, "Contents/MacOS/wezterm", {"start", "--"}}},
    };
    return table;
}

const QSet<QString>& sameTabApps() {
    // Ghostty takes a line into its tab only through a scripting bridge this platform lacks; here
    // it is reopened in a new window instead.
    static const QSet<QString> apps{"Terminal.app", "iTerm.app", "iTerm2.app", "WezTerm.app"};
    return apps;
}

std::optional<ReopenMethod> reopenMethod(const AgentSession& session) {
    // A tmux session has no reopen method here, even when its terminal is known.
    if (session.tmux || !session.terminalBundle)
        return std::nullopt;
    auto key = appKey(*session.terminalBundle);
    if (!key)
        return std::nullopt;
    auto found = reopenMethods().find(*key);
    if (found == reopenMethods().end())
        return std::nullopt;
    return *found;
}

} // namespace AgentSessionScanner
