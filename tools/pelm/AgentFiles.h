#pragma once

#include "platform/Json.h"

#include <string>

// What a change to an agent leaves on disk, as the maker's CLI does: the agent's launch files
// (so a session started afterwards loads the new settings and restart fingerprints change) and a
// restart-required signal for the app. The files name the key by id and masked form only.
namespace AgentFiles {

// Rewrites the harness's launch files from its state row (connected or not).
// True when something an agent loads changed; unchanged files are not touched.
bool rewrite(const Json& harness, const std::string& maskedKey, const std::string& endpoint);

// Adds or removes the connectors bridge in the harness's MCP settings ("mcpServers" and the
// like), started as `<program> corvane connectors bridge`; true when the settings changed.
bool connectors(const std::string& harness, bool enabled, const std::string& program);

// Points the Claude desktop app at the gateway (or back), in the folder named by
// PELM_CLAUDE_DESKTOP_APP_SUPPORT; nothing happens without it or when it is "/dev/null".
bool desktop(bool connected, const std::string& endpoint);

// Writes <config>/pelm/restart-required/<harness>.json with the current time.
void signalRestart(const std::string& harness);

// The folder the restart signals go to.
std::string signalFolder();

} // namespace AgentFiles
