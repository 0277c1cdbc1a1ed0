#pragma once

#include "platform/Clock.h"
#include "platform/Environment.h"
#include "sessions/AgentSessionScanner.h"
#include "sessions/RestartHandOff.h"

#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <qcorotask.h>
#include <vector>

// Restarts one running agent session in place: permission, rescan, busy check, quit, resume in
// its tmux pane or terminal tab, or reopen its terminal app; otherwise a hand-off for the user.
namespace SessionRestarter {

// Replaceable parts (tests): the rescan, the home folder and the resume log's folder.
struct Hooks {
    using Scan = std::function<std::vector<AgentSession>(const QString& home, const Environment&)>;
    Scan scan;
    std::optional<QString> home;
    std::optional<QString> resumeLogDirectory;
};
Hooks& hooks();

// Where a restart resumes the session: where it ran, or (asked by the user for a terminal the
// app cannot type into) in a new window of the default terminal.
enum class Where { inPlace, newWindow };

// Whether the app can resume the session where it runs (its tmux pane, a tab it can type into,
// or a terminal it reopens); where it cannot, a restart in place leaves it running.
bool resumesInPlace(const AgentSession& session);

// For the quit, on the main thread: from now on no restart quits an agent, and those that have
// quit one are carried on until their agent is resumed or handed back, at most `cap`, so the app
// never leaves an agent quit without its resume. True when none was left under way.
bool closeDown(std::chrono::milliseconds cap);
bool closingDown();
// Tests: restarts may quit agents again.
void endCloseDown();

// Main thread; the blocking steps run on blocking threads. Nothing means nothing more is to do.
// The clock dates the resume log's entry.
QCoro::Task<std::optional<RestartHandOff>> restart(AgentSession session, Environment environment,
                                                   const Clock& clock = Clock::system(),
                                                   Where where = Where::inPlace);

} // namespace SessionRestarter
