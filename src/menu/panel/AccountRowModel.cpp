/*
 * Presents the account line and its sign-out question without keeping state of its own besides the
 * followed body. Label, dimming and question come from the body's state; the actions go through
 * the body's companion watch to the panel, and confirming ends in the sign-out command.
 */
#include "menu/panel/AccountRowModel.h"

#include "companion/Account.h"
#include "companion/CompanionCommands.h"
#include "companion/HarnessActions.h"
#include "companion/PanelState.h"
#include "menu/panel/MenuBody.h"

void AccountRowModel::setBody(MenuBody* body) {
    // Stops when the follower reports nothing to do, so neither a second connection nor a needless
    // signal is made.
    if (!body_.set(body))
        return;
    body_.on(&MenuBody::changed, &AccountRowModel::changed);
    emit changed();
}

QString AccountRowModel::label() const {
    return body_ ? body_->state().accountLabel : QStringLiteral("Disconnected");
}

bool AccountRowModel::enabled() const {
    return body_ && body_->state().layout.connected;
}

bool AccountRowModel::asking() const {
    return enabled() && body_->state().confirmingSignOut;
}

double AccountRowModel::opacity() const {
    // Full opacity without a body; otherwise a refresh or a running sign-out dims the row to 0.6.
    if (!body_)
        return 1;
    const MenuBodyState& s = body_->state();
    return s.refreshing || s.signingOut ? 0.6 : 1;
}

QString AccountRowModel::accessibleHint() const {
    return enabled() ? QStringLiteral("Signs out after you confirm") : QString();
}

void AccountRowModel::clicked() {
    const CompanionWatch* c = body_ ? body_->model() : nullptr;
    // Asks the account itself, not the body's state, and ignores clicks while disconnected or
    // already signing out.
    if (!c || !c->account().connected() || c->account().signingOut())
        return;
    c->panel().setExtensionMode(std::nullopt);
    c->harnessActions().dismissConfirmation();
    c->panel().setConfirmingSignOut(!c->panel().confirmingSignOut());
}

void AccountRowModel::confirm() {
    const CompanionWatch* c = body_ ? body_->model() : nullptr;
    if (!c)
        return;
    c->panel().setConfirmingSignOut(false);
    c->commands().signOut();
}

void AccountRowModel::cancel() {
    // Without a body or a companion there is no question to withdraw, so this does nothing.
    if (const CompanionWatch* c = body_ ? body_->model() : nullptr)
        c->panel().setConfirmingSignOut(false);
}
