#include "menu/agents/RestartSessionRow.h"

RestartSessionRow RestartSessionRow::make(const AgentSession& s, bool named,
                                          const Context& context) {
    RestartSessionRow row;
    const QString terminal = s.terminal.value_or(QStringLiteral("Terminal"));
    row.label = named ? AgentSession::displayName(s.harness) + " · " + terminal : terminal;
    const auto folder = context.home ? s.shortDirectory(*context.home) : s.shortDirectory();
    row.folder = "  " + folder.value_or(s.tty);
    row.reason = context.ledger.reason(s.harness, context.now);

    const QString id = s.id();
    const bool restarting = context.restarting.count(id) > 0;
    row.confirming = context.confirming == id;
    if (restarting) {
        row.trailing = Trailing::Restarting;
        row.trailingText = QStringLiteral("Restarting…");
    } else if (s.busy == true) {
        row.trailing = Trailing::Working;
        row.trailingText = QStringLiteral("Working…");
    } else if (!s.busy && s.resumesOnItsOwn()) {
        row.trailing = Trailing::QuitWhenDone;
        row.trailingText = QStringLiteral("Quit it when done");
        row.trailingHint = s.unknownStateHelp();
    } else {
        row.trailing = Trailing::Link;
    }
    row.linkTitle = row.confirming ? QStringLiteral("Confirm restart") : QStringLiteral("Restart");
    row.linkHint = row.reason + " " + s.restartEffect();
    row.cardShown = context.hovered == id && !row.confirming && !restarting;
    row.offersRestart = s.busy == false || !s.resumesOnItsOwn();
    row.offersNewWindow = !s.resumesOnItsOwn() && s.busy == false && !restarting;
    return row;
}
