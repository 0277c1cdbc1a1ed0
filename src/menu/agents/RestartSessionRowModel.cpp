/*
 * Keeps one session row's view value up to date and passes its clicks on to the restart
 * controller. Only the session's id is stored: rebuild and the click actions look the session up
 * afresh, and do nothing more once it has left the list. rebuild gathers the controller's state
 * into a context, lets RestartSessionRow::make decide, and copies the result into the value the
 * view reads.
 */
#include "menu/agents/RestartSessionRowModel.h"

#include "companion/CompanionHooks.h"
#include "menu/agents/RestartHover.h"
#include "menu/agents/RestartReasonCard.h"
#include "menu/agents/RestartSessionRow.h"
#include "platform/Clock.h"
#include "sessions/RestartController.h"
#include "ui/ViewEnvironment.h"

namespace {

// The pointer leads into the controller's own list, so it is good only until that list changes;
// callers use it at once and do not store it. Null when no session has the id.
const AgentSession* findSession(const CompanionWatch& c, const QString& id) {
    for (const AgentSession& s : c.restarts().restartSessions())
        if (s.id() == id)
            return &s;
    return nullptr;
}

} // namespace

void RestartSessionRowModel::setSession(const QString& id) {
    session_ = id;
    invalidate();
}

void RestartSessionRowModel::setNamed(bool named) {
    named_ = named;
    invalidate();
}

void RestartSessionRowModel::rebuild(const CompanionWatch* c) {
    // Cleared first, so that without a companion or session the view is the default one, with
    // trailing -1.
    view_ = {};
    const AgentSession* s = c ? findSession(*c, session_) : nullptr;
    if (!s)
        return;
    RestartSessionRow::Context context;
    context.confirming = c->restarts().confirmingRestart();
    context.restarting = c->restarts().restartingSessions();
    context.hovered = c->restarts().hoveredRestart();
    context.ledger = c->restarts().settingsChanges();
    context.now = ViewEnvironment::current().clock->now();
    // The whole list goes along, as make needs the other sessions to tell rows that read alike
    // apart.
    context.listed = c->restarts().restartSessions();
    const RestartSessionRow row = RestartSessionRow::make(*s, named_, context);
    view_.label = row.label;
    view_.folder = row.folder;
    view_.reason = row.reason;
    // The enum's order becomes the number the view compares: Restarting is 0 and Link is 3.
    view_.trailing = int(row.trailing);
    view_.trailingText = row.trailingText;
    view_.trailingHint = row.trailingHint;
    view_.confirming = row.confirming;
    view_.linkTitle = row.linkTitle;
    view_.linkHint = row.linkHint;
    view_.cardShown = row.cardShown;
    view_.offersRestart = row.offersRestart;
    view_.offersNewWindow = row.offersNewWindow;
    // Filled whether or not cardShown is set, and with the same now as the row, so both texts are
    // worked out for one moment.
    view_.card = RestartReasonCardValue::of(RestartReasonCard::session(
        context.ledger.terminal(s->harness), s->restartEffect(), context.now));
}

// Hands over a copy, because the found session lies in the controller's list and a reference to it
// would dangle if the call changed that list.
void RestartSessionRowModel::request() {
    if (const CompanionWatch* c = model())
        if (const AgentSession* s = findSession(*c, session_))
            c->restarts().requestRestart(AgentSession(*s));
}

// Passes the id on without a lookup, so the end of a hover is reported even for a session that has
// left the list.
void RestartSessionRowModel::hover(bool on) {
    if (const CompanionWatch* c = model())
        hoverRestart(*c, session_, on);
}

// The right-click "Restart": at once, with the commit feedback of a confirmed restart.
void RestartSessionRowModel::restartNow() {
    const CompanionWatch* c = model();
    const AgentSession* s = c ? findSession(*c, session_) : nullptr;
    if (!s)
        return;
    // The hook may be unset, and calling an empty function would throw. It comes after the lookup,
    // so a session that is gone gives no feedback.
    if (c->hooks().haptic)
        c->hooks().haptic();
    c->restarts().restartSession(AgentSession(*s));
}

void RestartSessionRowModel::openInNewWindow() {
    if (const CompanionWatch* c = model())
        if (const AgentSession* s = findSession(*c, session_))
            c->restarts().restartInNewWindow(AgentSession(*s));
}

void RestartSessionRowModel::copyResumeCommand() {
    if (const CompanionWatch* c = model())
        if (const AgentSession* s = findSession(*c, session_))
            c->restarts().copyResumeCommand(*s);
}
