#pragma once

#include "platform/Environment.h"
#include "sessions/AgentSession.h"

#include <QString>
#include <vector>

// Agents of this user that write our transcripts but that the scan leaves out, since nothing
// here may restart, type into or signal them: one with no terminal (an editor's child, a nohup'd
// or setsid one), in the background of one, headless (a print run, an exec, a server), or started
// under another home (a dev container, a second HOME) whose agent folder is nevertheless ours,
// bind-mounted or linked there. They only count as ones that may hold a conversation: the one
// their command line or record names, else any of their folder (any at all for a server or one from
// another home).
namespace UnlistedAgents {

// `listed`: the scan's sessions, left out here. Agent folders are compared by their identity
// (device and inode), seen through each process's own root. A process whose root or environment
// cannot be read is left out.
std::vector<AgentSession> find(const QString& home, const Environment& environment,
                               const std::vector<AgentSession>& listed);

} // namespace UnlistedAgents
