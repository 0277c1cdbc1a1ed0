/*
 * Fills the two keyed lists, the under value and the view of one agent's row from the central
 * model's restart state. The setter stores the agent's id and calls invalidate; rebuild then
 * derives the rest from that id. An empty id selects the agents without a row, a known id goes
 * through HarnessRowGroup::make, and updateHarness sends the row's click back.
 */
#include "menu/agents/HarnessRowGroupModel.h"

#include "companion/HarnessActions.h"
#include "menu/agents/HarnessRowGroup.h"
#include "menu/agents/RestartPrompts.h"
#include "sessions/RestartController.h"

HarnessRowGroupModel::HarnessRowGroupModel(QObject* parent) : CompanionViewModel(parent) {}

void HarnessRowGroupModel::setHarness(const QString& id) {
    harness_ = id;
    invalidate();
}

// Without a model the lists and what stands under the row stay as they were.
void HarnessRowGroupModel::rebuild(const CompanionWatch* model) {
    // Reset before the checks, so a missing model or an id that matches no agent leaves the
    // default view: no inline app, no note, padding 8.
    view_ = {};
    if (!model)
        return;
    const CompanionWatch& c = *model;
    const std::vector<AgentSession>& sessions = c.restarts().restartSessions();
    const std::vector<DesktopAppRestart>& apps = c.restarts().restartApps();
    under_ = 0;
    std::vector<AgentSession> groupSessions;
    std::vector<DesktopAppRestart> groupApps;
    if (harness_.isEmpty()) {
        const HarnessRowGroup::Unlisted unlisted =
            HarnessRowGroup::unlisted(c.harnessActions().displayed(), sessions, apps);
        groupSessions = unlisted.sessions;
        groupApps = unlisted.apps;
        under_ = int(unlisted.empty() ? HarnessRowGroup::Under::Nothing
                                      : HarnessRowGroup::Under::Sessions);
    } else {
        std::optional<Harness> harness;
        // The loop has no break, so with duplicate ids the last match counts.
        for (const Harness& h : c.harnessActions().harnesses())
            if (h.harness == harness_)
                harness = h;
        if (harness) {
            const HarnessRowGroup group =
                HarnessRowGroup::make(*harness, sessions, apps, c.restarts().settingsChanges());
            groupSessions = group.sessions;
            // An inline app empties the list, as the row itself already offers that app's restart.
            groupApps = group.inlineApp ? std::vector<DesktopAppRestart>{} : group.apps;
            under_ = int(group.under);
            view_.inlineApp = group.inlineApp ? group.inlineApp->id() : QString();
            view_.pendingUpdate = group.pendingUpdate;
            view_.rowBottomPadding = group.rowBottomPadding;
            view_.updateNote =
                RestartPrompts::updateNote(*harness, c.harnessActions().harnessUpdates())
                    .value_or(QString());
            view_.updating = c.harnessActions().updatingHarnesses().count(harness_) > 0;
        }
    }
    std::vector<KeyedListModel::Row> appRows, sessionRows;
    for (const DesktopAppRestart& a : groupApps)
        appRows.push_back({a.id(), {{"app", a.id()}}});
    for (const AgentSession& s : groupSessions)
        sessionRows.push_back({s.id(), {{"session", s.id()}}});
    // Reached on each path that has a model: an unknown agent id therefore clears both lists.
    apps_.apply(std::move(appRows));
    sessions_.apply(std::move(sessionRows));
}

void HarnessRowGroupModel::updateHarness() {
    if (const CompanionWatch* c = model(); c && !harness_.isEmpty())
        c->harnessActions().updateHarness(harness_);
}
