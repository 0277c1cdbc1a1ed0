#pragma once

#include "cli/Harness.h"
#include "sessions/AgentSession.h"
#include "sessions/RestartCheck.h"
#include "sessions/SettingsChanges.h"

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>
#include <vector>

// The group's choices, named for its view to compare.
namespace HarnessRowGroupKinds {
Q_NAMESPACE
QML_ELEMENT
enum class Under { Nothing, InlineNote, Sessions };
Q_ENUM_NS(Under)
} // namespace HarnessRowGroupKinds

// What stands with one agent's row in the panel: its sessions and desktop apps waiting for a
// restart, the one app shown inline in the row instead of a group, and whether the CLI changed
// the agent's connection settings after one of them started.
struct HarnessRowGroup {
    using Under = HarnessRowGroupKinds::Under;

    std::vector<AgentSession> sessions;
    std::vector<DesktopAppRestart> apps;
    std::optional<DesktopAppRestart> inlineApp;
    bool pendingUpdate = false;
    Under under = Under::Nothing;
    // Below the agent's row itself.
    double rowBottomPadding = 8;

    static HarnessRowGroup make(const Harness& harness, const std::vector<AgentSession>& sessions,
                                const std::vector<DesktopAppRestart>& apps,
                                const SettingsChanges::State& ledger);

    // The sessions and apps of agents that have no row of their own, in the model's order.
    struct Unlisted {
        std::vector<AgentSession> sessions;
        std::vector<DesktopAppRestart> apps;
        bool empty() const { return sessions.empty() && apps.empty(); }
    };
    static Unlisted unlisted(const std::vector<Harness>& shown,
                             const std::vector<AgentSession>& sessions,
                             const std::vector<DesktopAppRestart>& apps);
};
