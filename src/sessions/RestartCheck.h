#pragma once

#include "sessions/AgentSession.h"
#include "sessions/SettingsChanges.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// One running application.
struct RunningApp {
    QString name;
    std::optional<QString> bundleID;
    std::optional<QDateTime> started;
    // Where it was started from (its executable here); used to reopen it.
    std::optional<QString> path;
    qint32 pid = 0;
    bool operator==(const RunningApp&) const = default;
};

// A running desktop app that started before a change it loads only at launch.
struct DesktopAppRestart {
    QString name;
    QString harness;
    QDateTime launched;
    QString id() const { return QStringLiteral("app:") + name; }
    bool operator==(const DesktopAppRestart&) const = default;
};

// Which running sessions and desktop apps still run on settings from before a change.
namespace RestartCheck {

std::vector<AgentSession> sessions(const std::vector<AgentSession>& running,
                                   const SettingsChanges::State& state);
std::vector<DesktopAppRestart> apps(const std::vector<RunningApp>& running,
                                    const SettingsChanges::State& state);

// A desktop app this platform recognises by its executable's file name.
struct KnownApp {
    QString name;
    QString bundleID;
};
// Executable file name to the app it is.
const std::map<QString, KnownApp>& appTable();
// The known desktop apps running as this user, one row per instance (its first process), in
// process id order.
std::vector<RunningApp> runningApps();

} // namespace RestartCheck
