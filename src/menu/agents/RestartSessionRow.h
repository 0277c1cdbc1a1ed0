#pragma once

#include "sessions/AgentSession.h"
#include "sessions/SettingsChanges.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>
#include <set>
#include <vector>

// The row's choices, named for its view to compare.
namespace RestartSessionRowKinds {
Q_NAMESPACE
QML_ELEMENT
enum class Trailing { Restarting, Working, QuitWhenDone, Link };
Q_ENUM_NS(Trailing)
} // namespace RestartSessionRowKinds

// One running session that started before its agent's settings changed: its terminal and
// folder, what stands at its end (a two-click restart link, or why there is none) and its
// right-click menu.
struct RestartSessionRow {
    using Trailing = RestartSessionRowKinds::Trailing;

    // The agent's name (when named) and the terminal, joined by " · ".
    QString label;
    // Two spaces and the short folder, or the terminal device without a folder; where another
    // row of its group reads alike, " · " and what tells them apart: the tmux window ("main:2")
    // when every such row has its own, else the terminal device ("pts/4").
    QString folder;
    // Why: "Started before … (…)."
    QString reason;
    Trailing trailing = Trailing::Link;
    // The text of every trailing element but the link.
    QString trailingText;
    QString trailingHint;
    bool confirming = false;
    QString linkTitle;
    QString linkHint;
    // The reason card hangs from the hovered link while the row neither confirms nor restarts.
    bool cardShown = false;
    // The right-click menu offers "Restart" besides "Copy Resume Command".
    bool offersRestart = false;
    // In a terminal the app cannot type into, it offers "Open in New Window": quit it and resume
    // it in a new terminal window.
    bool offersNewWindow = false;

    struct Context {
        std::optional<QString> confirming;
        std::set<QString> restarting;
        std::optional<QString> hovered;
        SettingsChanges::State ledger;
        QDateTime now;
        // The home folder folders are shortened against; none: the user's.
        std::optional<QString> home;
        // The sessions listed with it; those of other agents are in other groups.
        std::vector<AgentSession> listed;
    };
    static RestartSessionRow make(const AgentSession& session, bool named, const Context& context);
};
