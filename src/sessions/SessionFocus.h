#pragma once

#include "sessions/AgentSession.h"

#include <QtGlobal>

// Showing a running session where it runs, rather than starting it a second time. Every
// operation blocks its thread; none may run on the main thread.
namespace SessionFocus {

// In our tmux: its pane selected in its window, and the client of that server the user touched
// last among those attached from a terminal window of this display (UserSeat) switched to it,
// with that window raised. Elsewhere: the terminal window it runs in raised. False when neither
// can be reached (a detached tmux, clients only on other displays, no window on this one).
bool bringForward(const AgentSession& session);

// Raises the window of the first process from `pid` up its ancestors that shows one.
bool raiseWindowOf(qint32 pid);

} // namespace SessionFocus
