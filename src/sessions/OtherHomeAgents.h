#pragma once

#include "platform/Environment.h"
#include "sessions/AgentSession.h"

#include <QString>
#include <vector>

// Agents of this user started under another home (a dev container, a second HOME) whose agent
// folder is nevertheless the very folder ours is, bind-mounted or linked there: they write our
// transcripts. The scan leaves them out, since nothing here may restart, type into or signal
// them; they only count as ones that may hold any conversation of their agent.
namespace OtherHomeAgents {

// Compared by the folder's identity (device and inode), seen through each process's own root. A
// process whose root or environment cannot be read is left out.
std::vector<AgentSession> find(const QString& home, const Environment& environment);

} // namespace OtherHomeAgents
