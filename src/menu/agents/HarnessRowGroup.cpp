/*
 * Assigns sessions and desktop app restarts to agent rows by the agent's id, keeping their order.
 * One function collects those of a single agent and chooses what appears under its row; the other
 * collects those whose agent has no shown row.
 */
#include "menu/agents/HarnessRowGroup.h"

#include <algorithm>

HarnessRowGroup HarnessRowGroup::make(const Harness& harness,
                                      const std::vector<AgentSession>& sessions,
                                      const std::vector<DesktopAppRestart>& apps,
                                      const SettingsChanges::State& ledger) {
    HarnessRowGroup group;
    for (const AgentSession& s : sessions)
        if (s.harness == harness.harness)
            group.sessions.push_back(s);
    for (const DesktopAppRestart& a : apps)
        if (a.harness == harness.harness)
            group.apps.push_back(a);
    // A lone app named like the row is offered in the row itself; a session, a second app or a
    // different name puts them all under it.
    if (group.sessions.empty() && group.apps.size() == 1 &&
        group.apps.front().name == harness.rowName())
        group.inlineApp = group.apps.front();
    // Asked only after the lists are filled, as the answer depends on them.
    group.pendingUpdate =
        ledger.pendingUpdate(harness.harness, group.sessions, group.apps).has_value();
    if (group.inlineApp)
        group.under = group.pendingUpdate ? Under::InlineNote : Under::Nothing;
    else if (!group.sessions.empty() || !group.apps.empty())
        group.under = Under::Sessions;
    // 4 only when the inline note follows, else 8.
    group.rowBottomPadding = group.inlineApp && group.pendingUpdate ? 4 : 8;
    return group;
}

HarnessRowGroup::Unlisted HarnessRowGroup::unlisted(const std::vector<Harness>& shown,
                                                    const std::vector<AgentSession>& sessions,
                                                    const std::vector<DesktopAppRestart>& apps) {
    const auto listed = [&](const QString& id) {
        return std::any_of(shown.begin(), shown.end(),
                           [&](const Harness& h) { return h.harness == id; });
    };
    Unlisted out;
    for (const AgentSession& s : sessions)
        if (!listed(s.harness))
            out.sessions.push_back(s);
    for (const DesktopAppRestart& a : apps)
        if (!listed(a.harness))
            out.apps.push_back(a);
    return out;
}
