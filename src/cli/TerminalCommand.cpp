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
    return QStringLiteral("#!/bin/sh\n") + command +
           QStringLiteral("\nresult=$?\necho\necho \"Finished. You can close this window.\"\n"
                          "exit $result\n");
}
