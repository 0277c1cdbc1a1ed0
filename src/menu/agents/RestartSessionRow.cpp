/*
 * Works out all that a session's row displays from the session and a context snapshot, changing
 * nothing outside the row it returns. labelOf and folderOf serve twice: for the row's own text
 * and, inside markOf, to find listed sessions whose rows would read the same, so likeness is
 * judged on the very text shown. make joins these texts, then picks the trailing element and the
 * menu flags from the session's state.
 */
#include "menu/agents/RestartSessionRow.h"

#include <QSet>

namespace {

QString labelOf(const AgentSession& s, bool named) {
    const QString terminal = s.terminal.value_or(QStringLiteral("Terminal"));
    return named ? AgentSession::displayName(s.harness) + " · " + terminal : terminal;
}

QString folderOf(const AgentSession& s, const RestartSessionRow::Context& context) {
    const auto folder = context.home ? s.shortDirectory(*context.home) : s.shortDirectory();
    return "  " + folder.value_or(s.tty);
}

// The device as the user meets it (`tty` prints "/dev/pts/4"; ps and w print "pts/4").
QString deviceOf(const AgentSession& s) {
    return s.tty.startsWith(QStringLiteral("/dev/")) ? s.tty.mid(5) : s.tty;
}

// What tells the session apart from the others of its group that read just like it; empty
// when none does.
QString markOf(const AgentSession& s, bool named, const RestartSessionRow::Context& context) {
    const QString label = labelOf(s, named), folder = folderOf(s, context);
    std::vector<const AgentSession*> alike;
    // The list holds the session itself too, so its own id is passed over.
    for (const AgentSession& other : context.listed)
        if (other.harness == s.harness && other.id() != s.id() && labelOf(other, named) == label &&
            folderOf(other, context) == folder)
            alike.push_back(&other);
    if (alike.empty())
        return {};
    // Two panes of one window share it; a window is only shown when it settles them all.
    bool windowsTell = s.tmuxWindow.has_value();
    // Starting with the session's own window, a missing or repeated window anywhere among the
    // alike rows rules windows out. Windows "main:1" and "main:2" tell two rows apart; with
    // "main:1", "main:2" and "main:2" all three fall back to their devices, the first included, so
    // alike rows show one kind of mark.
    QSet<QString> windows;
    if (s.tmuxWindow)
        windows.insert(*s.tmuxWindow);
    for (const AgentSession* other : alike) {
        if (!other->tmuxWindow || windows.contains(*other->tmuxWindow))
            windowsTell = false;
        else
            windows.insert(*other->tmuxWindow);
    }
    return windowsTell ? *s.tmuxWindow : deviceOf(s);
}

} // namespace

RestartSessionRow RestartSessionRow::make(const AgentSession& s, bool named,
                                          const Context& context) {
    RestartSessionRow row;
    row.label = labelOf(s, named);
    row.folder = folderOf(s, context);
    if (const QString mark = markOf(s, named, context); !mark.isEmpty())
        row.folder += " · " + mark;
    row.reason = context.ledger.reason(s.harness, context.now);

    const QString id = s.id();
    const bool restarting = context.restarting.count(id) > 0;
    row.confirming = context.confirming == id;
    // A restart under way comes first, whatever the session's busy state says.
    if (restarting) {
        row.trailing = Trailing::Restarting;
        row.trailingText = QStringLiteral("Restarting…");
    } else if (s.busy == true) {
        row.trailing = Trailing::Working;
        row.trailingText = QStringLiteral("Working…");
    } else if (!s.busy && s.resumesOnItsOwn()) {
        // busy has three states: true, false and no value. Without a value it is not known whether
        // work would be interrupted, so a session that resumes on its own gets this advice instead
        // of a link.
        row.trailing = Trailing::QuitWhenDone;
        row.trailingText = QStringLiteral("Quit it when done");
        row.trailingHint = s.unknownStateHelp();
    } else {
        // Left for the link are idle sessions and those of unknown state that do not resume on
        // their own.
        row.trailing = Trailing::Link;
    }
    row.linkTitle = row.confirming ? QStringLiteral("Confirm restart") : QStringLiteral("Restart");
    row.linkHint = row.reason + " " + s.restartEffect();
    row.cardShown = context.hovered == id && !row.confirming && !restarting;
    row.offersRestart = s.busy == false || !s.resumesOnItsOwn();
    // Compares with false rather than negating, so an unknown state does not count as idle.
    row.offersNewWindow = !s.resumesOnItsOwn() && s.busy == false && !restarting;
    return row;
}
