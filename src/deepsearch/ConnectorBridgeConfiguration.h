#pragma once

#include <QString>
#include <optional>

// Where the user's agent configuration names the connectors bridge: the first qualifying entry
// of "mcpServers" in ~/.pi/agent/mcp.json, then ~/.claude.json. An entry qualifies when its
// "command" is an executable file and its "args" begin "corvane", "connectors", "bridge". The
// files are read afresh on every call.
namespace ConnectorBridgeConfiguration {

// The compact JSON text {"command": …, "args": […]} (slashes written "\/"), or none.
std::optional<QString> find(const QString& home);

} // namespace ConnectorBridgeConfiguration
