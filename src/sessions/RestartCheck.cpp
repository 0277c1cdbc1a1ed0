/*
 * Finds the running sessions and desktop apps that started before a settings change and so still
 * run on the earlier settings. Both sessions() and apps() look up the harness in the given state,
 * compare start time with change time, and then let unchanged() rule out changes that make no
 * difference. runningApps() supplies the list apps() works on, built from the process table,
 * appTable() and the login check. Nothing is restarted here; the functions only return what
 * qualifies.
 */
#include "sessions/RestartCheck.h"

#include "sessions/AgentSessionScanner.h"
#include "sessions/LaunchFiles.h"
#include "sessions/UserSeat.h"

#include <QFileInfo>
#include <QTimeZone>
#include <algorithm>
#include <unistd.h>

namespace RestartCheck {

namespace {

// Keeps the milliseconds as a fraction so that launch times compare directly with the change
// times.
double seconds(const QDateTime& date) {
    return static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0;
}

} // namespace

std::vector<AgentSession> sessions(const std::vector<AgentSession>& running,
                                   const SettingsChanges::State& state) {
    std::vector<AgentSession> out;
    for (const AgentSession& session : running) {
        const auto found = state.harnesses.find(session.harness);
        if (found == state.harnesses.end())
            continue;
        const SettingsChanges::Harness& entry = found->second;
        // The change must be strictly later: a session started at 100 with a change at 100 is left
        // alone.
        if (!entry.terminal || !(entry.terminal->at > session.started))
            continue;
        if (entry.unchanged(session.started, false))
            continue;
        AgentSession copy = session;
        // The new model is filled in only if the session neither pins a model nor already has one
        // to resume with, and the model changed after its start.
        if (!copy.pinsModel && !copy.resumeModel && entry.model &&
            entry.model->changed > session.started)
            copy.resumeModel = entry.model->id;
        out.push_back(std::move(copy));
    }
    return out;
}

std::vector<DesktopAppRestart> apps(const std::vector<RunningApp>& running,
                                    const SettingsChanges::State& state) {
    std::vector<DesktopAppRestart> out;
    for (const auto& [harness, names] : DesktopHosts::tracked()) {
        const auto found = state.harnesses.find(harness);
        if (found == state.harnesses.end() || !found->second.desktop)
            continue;
        const double cutoff = found->second.desktop->at;
        for (const QString& name : names) {
            const auto maker = DesktopHosts::makers().find(name);
            std::optional<QDateTime> launched;
            for (const RunningApp& app : running) {
                if (app.name != name)
                    continue;
                // Where a maker is listed for the name, the bundle id must begin with it, so
                // another program of the same name does not count. Without a listed maker the name
                // is enough.
                if (maker != DesktopHosts::makers().end() &&
                    !(app.bundleID && app.bundleID->startsWith(maker->second)))
                    continue;
                // The oldest copy stands for the app: with copies launched at 100 and 200 and a
                // change at 150, the app is reported with 100. Copies without a start time are
                // ignored.
                if (app.started && (!launched || *app.started < *launched))
                    launched = app.started;
            }
            if (!launched || !(seconds(*launched) < cutoff))
                continue;
            if (found->second.unchanged(seconds(*launched), true))
                continue;
            out.push_back({name, harness, *launched});
        }
    }
    return out;
}

const std::map<QString, KnownApp>& appTable() {
    // This platform has no application bundles; the desktop apps are known by their
    // executable's file name. Never destroyed: a restart check may still run on a worker while
    // the process exits.
    static const auto* table = new std::map<QString, KnownApp>{
        {"codex-desktop", {"Codex", "com.openai.codex"}},
        {"chatgpt", {"ChatGPT", "com.openai.chat"}},
        {"chatgpt-desktop", {"ChatGPT", "com.openai.chat"}},
        {"claude-desktop", {"Claude", "com.anthropic.claudefordesktop"}},
    };
    return *table;
}

std::vector<RunningApp> runningApps() {
    const auto table = AgentSessionScanner::processTable();
    const uid_t me = ::geteuid();
    std::map<qint32, QString> executables;
    // All of the user's executables are collected before any are judged, because the helper test
    // below has to look up the parent's path.
    for (auto it = table.begin(); it != table.end(); ++it)
        if (it->uid == me)
            if (auto exe = AgentSessionScanner::executable(it->pid))
                executables[it->pid] = *exe;
    // A copy under another home or login session reads other settings, and is not the user's to
    // quit here (another developer's or test's copy on a shared machine).
    const UserSeat::Here login = UserSeat::login();
    std::vector<RunningApp> out;
    for (const auto& [pid, exe] : executables) {
        // The file name must match a table key exactly; the folder it lies in plays no part.
        const auto known = appTable().find(QFileInfo(exe).fileName());
        if (known == appTable().end())
            continue;
        const qint32 parent = table.value(pid).ppid;
        if (!UserSeat::underLogin(UserSeat::process(pid, parent), login))
            continue;
        // Helper processes of an instance share its executable; only the first counts.
        const auto parentExe = executables.find(parent);
        // If 500 starts 510 from the same file, only 500 is listed. A parent with another
        // executable, such as a shell, does not hide the app.
        if (parentExe != executables.end() && parentExe->second == exe)
            continue;
        RunningApp app;
        app.name = known->second.name;
        app.bundleID = known->second.bundleID;
        app.started = QDateTime::fromMSecsSinceEpoch(qint64(table.value(pid).started * 1000),
                                                     QTimeZone::utc());
        app.path = exe;
        app.pid = pid;
        out.push_back(std::move(app));
    }
    return out;
}

} // namespace RestartCheck
