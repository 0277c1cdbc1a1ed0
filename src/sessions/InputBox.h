#pragma once

#include "sessions/AgentSession.h"

#include <QString>

// Whether an agent's input box in a tmux pane holds text the user typed and did not send, read
// from the pane's screen and cursor as the agents draw them. Only what the screen shows plainly
// counts: a box the reader does not recognise is `unknown`, never `text`.
namespace InputBox {

enum class Draft { empty, text, unknown };

// `screen`: the pane's visible rows with their styles (tmux capture-pane -p -e); the cursor in
// cells from the top left.
Draft read(const QString& harness, const QString& screen, int cursorX, int cursorY);

// Reads the pane through tmux. Blocks.
Draft inPane(const AgentSession& session, const QString& pane);

} // namespace InputBox
