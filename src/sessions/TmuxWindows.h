#pragma once

#include "sessions/AgentSession.h"

#include <vector>

// Where each session in tmux sits as tmux names it ("main:2"), so two sessions that read alike
// otherwise can be told apart on screen. One question per tmux server; a server that does not
// answer leaves its sessions without a window.
namespace TmuxWindows {
void fill(std::vector<AgentSession>& sessions);
}
