/*
 * Binds one app's restart control to the central model: the setters store their input and
 * invalidate, rebuild fills the view, and request and hover pass the view's events to the restart
 * controller. The app is kept as an id and looked up again each time, since it can leave the list
 * between a rebuild and a click.
 */
#include "menu/agents/RestartAppControlModel.h"

#include "menu/agents/RestartAppControl.h"
#include "menu/agents/RestartHover.h"
#include "menu/agents/RestartReasonCard.h"
#include "platform/Clock.h"
#include "sessions/RestartController.h"
#include "ui/ViewEnvironment.h"

namespace {

// Null when no waiting app has the id. The pointer leads into the controller's list, so use it
// before that list changes.
const DesktopAppRestart* findApp(const CompanionWatch& c, const QString& id) {
    for (const DesktopAppRestart& a : c.restarts().restartApps())
        if (a.id() == id)
            return &a;
    return nullptr;
}

} // namespace

void RestartAppControlModel::setApp(const QString& id) {
    app_ = id;
    invalidate();
}

void RestartAppControlModel::setConfirmTitle(const QString& title) {
    confirmTitle_ = title;
    invalidate();
}

void RestartAppControlModel::rebuild(const CompanionWatch* c) {
    // An app that has left the list gets the default view, with no texts and no card.
    view_ = {};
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
    view_.card = RestartReasonCardValue::of(
        RestartReasonCard::desktop(control.stamp, control.connectionUpdate, app->name,
                                   ViewEnvironment::current().clock->now()));
}

// Hands over a copy, so the argument doesn't refer into the list the controller may change
// meanwhile.
void RestartAppControlModel::request() {
    if (const CompanionWatch* c = model())
        if (const DesktopAppRestart* app = findApp(*c, app_))
            c->restarts().requestRestart(DesktopAppRestart(*app));
}

void RestartAppControlModel::hover(bool on) {
    if (const CompanionWatch* c = model())
        hoverRestart(*c, app_, on);
}
