#pragma once

#include "sessions/AgentSession.h"

#include <QtGlobal>

// Showing a running session where it runs, rather than starting it a second time. Every
// operation blocks its thread; none may run on the main thread.
namespace SessionFocus {

// In our tmux: its pane selected in its window, and the client of that server the user touched
// last switched to it, with the terminal window that holds the client raised. Elsewhere: the
// terminal window it runs in raised. False when neither can be reached (a detached tmux, no
// window of its own on this display).
bool bringForward(const AgentSession& session);

// Raises the window of the first process from `pid` up its ancestors that shows one.
bool raiseWindowOf(qint32 pid);

} // namespace SessionFocus
