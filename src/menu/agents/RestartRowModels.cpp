/*
 * Connects the restart views to the central model: session rows, app controls, the group with an
 * agent's row, and the banner with restart-all. Each setter stores an input and invalidates;
 * rebuild starts from a default view and fills it from the controller's current state. Clicks look
 * their session or app up again by id and go to the controller. Confirming, restarting and hover
 * are kept there and not in the rows, so the rows share one state.
 */
#include "menu/agents/RestartRowModels.h"

#include "companion/CompanionHooks.h"
#include "companion/HarnessActions.h"
#include "menu/agents/HarnessRowGroup.h"
#include "menu/agents/RestartAppControl.h"
#include "menu/agents/RestartPrompts.h"
#include "menu/agents/RestartReasonCard.h"
#include "menu/agents/RestartSessionRow.h"
#include "platform/Clock.h"
#include "sessions/RestartController.h"
#include "ui/ViewEnvironment.h"

namespace {

// Reads the environment's clock, which must be set before a rebuild draws a card.
QDateTime now() {
    return ViewEnvironment::current().clock->now();
}

// Null when the session no longer waits. The result points into the controller's list and isn't
// kept past the call that looked it up.
const AgentSession* findSession(const CompanionWatch& c, const QString& id) {
    for (const AgentSession& s : c.restarts().restartSessions())
        if (s.id() == id)
            return &s;
    return nullptr;
}

// The same lookup for apps, with the same short life of the pointer.
const DesktopAppRestart* findApp(const CompanionWatch& c, const QString& id) {
    for (const DesktopAppRestart& a : c.restarts().restartApps())
        if (a.id() == id)
            return &a;
    return nullptr;
}

// The title is the same for sessions and apps, so it comes from the type and not from the card
// passed in.
RestartReasonCardValue card(const RestartReasonCard& card) {
    return {RestartReasonCard::title, card.when, card.reason, card.effect};
}

// The restart link's hover: a row never clears another row's hover.
void hoverRestart(const CompanionWatch& c, const QString& id, bool on) {
    // Sessions and apps share the one hovered id. If the pointer goes from A to B and B's enter
    // arrives first, A's leave finds B's id and changes nothing.
    if (on)
        c.restarts().setHoveredRestart(id);
    else if (c.restarts().hoveredRestart() == id)
        c.restarts().setHoveredRestart(std::nullopt);
}

} // namespace

// ---- Session rows ----

void RestartSessionRowModel::setSession(const QString& id) {
    session_ = id;
    invalidate();
}

void RestartSessionRowModel::setNamed(bool named) {
    // Passed on to RestartSessionRow::make, so a change needs a new rebuild even when the session
    // stays the same.
    named_ = named;
    invalidate();
}

void RestartSessionRowModel::rebuild(const CompanionWatch* c) {
    // Cleared first, so a row whose session is gone keeps no old label, link or card.
    view_ = {};
    const AgentSession* s = c ? findSession(*c, session_) : nullptr;
    if (!s)
        return;
    RestartSessionRow::Context context;
    context.confirming = c->restarts().confirmingRestart();
    context.restarting = c->restarts().restartingSessions();
    context.hovered = c->restarts().hoveredRestart();
    context.ledger = c->restarts().settingsChanges();
    // Taken once and used for both the row and its card, so their times refer to the same moment.
    context.now = now();
    const RestartSessionRow row = RestartSessionRow::make(*s, named_, context);
    view_.label = row.label;
    view_.folder = row.folder;
    view_.reason = row.reason;
    // The view value holds the enum as an int, so the order of its values matters to whoever
    // compares them.
    view_.trailing = int(row.trailing);
    view_.trailingText = row.trailingText;
    view_.trailingHint = row.trailingHint;
    view_.confirming = row.confirming;
    view_.linkTitle = row.linkTitle;
    view_.linkHint = row.linkHint;
    view_.cardShown = row.cardShown;
    view_.offersRestart = row.offersRestart;
    view_.offersNewWindow = row.offersNewWindow;
    // Uses the agent's terminal stamp, where the app control's card uses the desktop one.
    view_.card = card(RestartReasonCard::session(context.ledger.terminal(s->harness),
                                                 s->restartEffect(), context.now));
}

void RestartSessionRowModel::request() {
    // The first and the second click both come here; the controller tells them apart by its
    // confirming state. It gets a copy, which stays valid if the list changes during the call.
    if (const CompanionWatch* c = model())
        if (const AgentSession* s = findSession(*c, session_))
            c->restarts().requestRestart(AgentSession(*s));
}

void RestartSessionRowModel::hover(bool on) {
    if (const CompanionWatch* c = model())
        hoverRestart(*c, session_, on);
}

// The right-click "Restart": at once, with the commit feedback of a confirmed restart.
void RestartSessionRowModel::restartNow() {
    // Goes to restartSession directly, not through requestRestart. A session that is gone returns
    // before the feedback, so nothing is felt when nothing restarts.
    const CompanionWatch* c = model();
    const AgentSession* s = c ? findSession(*c, session_) : nullptr;
    if (!s)
        return;
    // The hook is optional, and calling an empty one would fail.
    if (c->hooks().haptic)
        c->hooks().haptic();
    c->restarts().restartSession(AgentSession(*s));
}

void RestartSessionRowModel::openInNewWindow() {
    // Like request, passes a copy and does nothing for a session that has left the list.
    if (const CompanionWatch* c = model())
        if (const AgentSession* s = findSession(*c, session_))
            c->restarts().restartInNewWindow(AgentSession(*s));
}

void RestartSessionRowModel::copyResumeCommand() {
    if (const CompanionWatch* c = model())
        if (const AgentSession* s = findSession(*c, session_))
            c->restarts().copyResumeCommand(*s);
}

// ---- Desktop apps ----

void RestartAppControlModel::setApp(const QString& id) {
    // An id that matches no waiting app is accepted; rebuild then shows the default control.
    app_ = id;
    invalidate();
}

void RestartAppControlModel::setConfirmTitle(const QString& title) {
    confirmTitle_ = title;
    invalidate();
}

void RestartAppControlModel::rebuild(const CompanionWatch* c) {
    view_ = {};
    // The model is checked before the lookup, so one null test below covers both a missing model
    // and a missing app.
    const DesktopAppRestart* app = c ? findApp(*c, app_) : nullptr;
    if (!app)
        return;
    const RestartAppControl control = RestartAppControl::make(
        *app, confirmTitle_, c->restarts().confirmingRestart(), c->restarts().restartingSessions(),
        c->restarts().hoveredRestart(), c->restarts().settingsChanges());
    view_.name = app->name;
    view_.confirming = control.confirming;
    view_.restarting = control.restarting;
    view_.cardShown = control.cardShown;
    view_.linkTitle = control.linkTitle;
    view_.label = control.label;
    view_.hint = control.hint;
    // The stamp and connectionUpdate come from the control, so the card's reason and the hint's
    // headline rest on the same recorded change.
    view_.card =
        card(RestartReasonCard::desktop(control.stamp, control.connectionUpdate, app->name, now()));
}

void RestartAppControlModel::request() {
    // A click that arrives after the app left the list ends here without a request.
    if (const CompanionWatch* c = model())
        if (const DesktopAppRestart* app = findApp(*c, app_))
            c->restarts().requestRestart(DesktopAppRestart(*app));
}

void RestartAppControlModel::hover(bool on) {
    if (const CompanionWatch* c = model())
        hoverRestart(*c, app_, on);
}

// ---- The group with an agent's row ----

HarnessRowGroupModel::HarnessRowGroupModel(QObject* parent) : CompanionViewModel(parent) {}

void HarnessRowGroupModel::setHarness(const QString& id) {
    // Empty is a valid id and switches the model to the agents without a row.
    harness_ = id;
    invalidate();
}

// Without a model the lists and what stands under the row stay as they were.
void HarnessRowGroupModel::rebuild(const CompanionWatch* model) {
    view_ = {};
    if (!model)
        return;
    const CompanionWatch& c = *model;
    const std::vector<AgentSession>& sessions = c.restarts().restartSessions();
    const std::vector<DesktopAppRestart>& apps = c.restarts().restartApps();
    // Back to the first enum value, which stands if the id below matches no agent.
    under_ = 0;
    std::vector<AgentSession> groupSessions;
    std::vector<DesktopAppRestart> groupApps;
    // Measured against displayed(), while the branch below searches harnesses(), so an agent can
    // be found by id without being among the displayed ones.
    if (harness_.isEmpty()) {
        const HarnessRowGroup::Unlisted unlisted =
            HarnessRowGroup::unlisted(c.harnessActions().displayed(), sessions, apps);
        groupSessions = unlisted.sessions;
        groupApps = unlisted.apps;
        under_ = int(unlisted.empty() ? HarnessRowGroup::Under::nothing
                                      : HarnessRowGroup::Under::sessions);
    } else {
        std::optional<Harness> harness;
        for (const Harness& h : c.harnessActions().harnesses())
            if (h.harness == harness_)
                harness = h;
        if (harness) {
            const HarnessRowGroup group =
                HarnessRowGroup::make(*harness, sessions, apps, c.restarts().settingsChanges());
            groupSessions = group.sessions;
            // For an agent with an inline app the list stays empty, so the app isn't offered
            // twice.
            groupApps = group.inlineApp ? std::vector<DesktopAppRestart>{} : group.apps;
            under_ = int(group.under);
            view_.inlineApp = group.inlineApp ? group.inlineApp->id() : QString();
            view_.pendingUpdate = group.pendingUpdate;
            view_.rowBottomPadding = group.rowBottomPadding;
            // A connected agent has no note, which reaches the view as an empty text.
            view_.updateNote =
                RestartPrompts::updateNote(*harness, c.harnessActions().harnessUpdates())
                    .value_or(QString());
            view_.updating = c.harnessActions().updatingHarnesses().count(harness_) > 0;
        }
    }
    // The id serves as the row's key and as its one value; the row's own model looks up the rest,
    // so these rows needn't carry names or states.
    std::vector<KeyedListModel::Row> appRows, sessionRows;
    for (const DesktopAppRestart& a : groupApps)
        appRows.push_back({a.id(), {{"app", a.id()}}});
    for (const AgentSession& s : groupSessions)
        sessionRows.push_back({s.id(), {{"session", s.id()}}});
    // Both lists are applied even when empty, which removes the rows of sessions and apps that no
    // longer wait.
    apps_.apply(std::move(appRows));
    sessions_.apply(std::move(sessionRows));
}

void HarnessRowGroupModel::updateHarness() {
    // Without an agent id the group stands for several agents, so there is no single one to
    // update.
    if (const CompanionWatch* c = model(); c && !harness_.isEmpty())
        c->harnessActions().updateHarness(harness_);
}

// ---- Banner and restart-all ----

void RestartPromptsModel::rebuild(const CompanionWatch* c) {
    // Without a model this leaves an empty note and hides both the settings button and the
    // restart-all row.
    view_ = {};
    if (!c)
        return;
    // Feeds the hint and the threshold below; the row's text uses the wider needingRestart count
    // instead.
    const int count = int(c->restarts().restartableSessions().size());
    const auto& refused = c->restarts().refusedTerminal();
    view_.note = c->restarts().restartNote().value_or(QString());
    view_.settingsShown = refused.has_value();
    view_.settingsHint = refused ? RestartPrompts::openSettingsHint(refused->name) : QString();
    view_.restartAllShown = count >= 2;
    // The status item's count: every row that waits, whether "Restart all" takes it or not.
    view_.restartAllText = RestartPrompts::restartAllText(c->restarts().needingRestart());
    view_.restartAllConfirming = c->restarts().confirmingRestartAll();
    view_.restartAllTitle = RestartPrompts::restartAllTitle(c->restarts().confirmingRestartAll());
    view_.restartAllHint = RestartPrompts::restartAllHint(count);
}

void RestartPromptsModel::openSettings() {
    if (const CompanionWatch* c = model())
        c->restarts().openAutomationSettings();
}

// Forwards each click alike; the title changes to "Confirm restart all" once the controller
// reports confirming and rebuild has run.
void RestartPromptsModel::restartAll() {
    if (const CompanionWatch* c = model())
        c->restarts().requestRestartAll();
}
