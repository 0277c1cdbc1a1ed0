#include "cli/TerminalCommand.h"

#include "cli/CLIInstaller.h"

QString TerminalCommand::quoted(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

QString TerminalCommand::installCLI() {
    return CLIInstaller::command() + QStringLiteral(" && \"$HOME/.local/bin/pelm\" corvane login");
}

QString TerminalCommand::connect(const QString& harness, const std::optional<ResolvedCLI>& cli) {
    const QString program = cli ? quoted(cli->path) : QStringLiteral("pelm");
    return program + QStringLiteral(" corvane configure connect ") + quoted(harness);
}

QString TerminalCommand::script(const QString& command) {
    // A terminal window closes with its script: it waits for Enter, so the output can be read,
    // also after a command that exits (it runs in a subshell of its own).
    return QStringLiteral("#!/bin/sh\n(\n") + command +
           QStringLiteral(
               "\n)\nresult=$?\necho\necho \"Finished. Press Enter to close this window.\"\n"
               "read -r answer\nexit $result\n");
}
