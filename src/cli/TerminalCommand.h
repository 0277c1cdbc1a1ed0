#pragma once

#include "cli/ResolvedCLI.h"

#include <QString>
#include <optional>

// Shell texts for a terminal window, where the user can watch an install or a connection.
namespace TerminalCommand {

// The text as one single-quoted POSIX shell word.
QString quoted(const QString& text);
// Install (verified as in the app), then sign in with the freshly installed CLI.
QString installCLI();
QString connect(const QString& harness, const std::optional<ResolvedCLI>& cli);
// A POSIX script that runs the command, says it has finished, waits for Enter and exits with the
// command's status.
QString script(const QString& command);

} // namespace TerminalCommand
