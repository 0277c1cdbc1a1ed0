#pragma once

#include "sessions/AgentSession.h"

#include <vector>

// Where sessions in tmux sit as tmux names it ("main:2"), so two sessions of one agent in one
// folder can be told apart on screen. Only those are asked about, with one question per tmux
// server; a server that does not answer leaves its sessions without a window.
namespace TmuxWindows {
void fill(std::vector<AgentSession>& sessions);
}
