#pragma once

#include "platform/Clock.h"
#include "platform/Environment.h"
#include "sessions/AgentSessionScanner.h"
#include "sessions/RestartHandOff.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcorotask.h>
#include <vector>

// Restarts one running agent session in place: permission, rescan, busy check, quit, resume in
// its tmux pane or terminal tab, or reopen its terminal app; otherwise a hand-off for the user.
namespace SessionRestarter {

// Replaceable parts (tests): the rescan, the home folder and the resume log's folder.
struct Hooks {
    std::function<std::vector<AgentSession>(const QString& home, const Environment&)> scan;
    std::optional<QString> home;
    std::optional<QString> resumeLogDirectory;
};
Hooks& hooks();

// Main thread; the blocking steps run on blocking threads. Nothing means nothing more is to do.
// The clock dates the resume log's entry.
QCoro::Task<std::optional<RestartHandOff>> restart(AgentSession session, Environment environment,
                                                   const Clock& clock = Clock::system());

} // namespace SessionRestarter
