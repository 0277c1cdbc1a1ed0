/*
 * Shows the account line from the menu body's state and runs the inline sign-out question. Reads
 * come from that state, while clicks act on the companion behind the body: a click raises or
 * withdraws the question, and confirming drops it and signs out.
 */
#include "menu/panel/AccountRow.h"

#include "companion/Account.h"
#include "companion/Companion.h"
#include "companion/HarnessActions.h"
#include "companion/PanelState.h"
#include "menu/panel/MenuBody.h"

void AccountRow::setBody(MenuBody* body) {
    if (!body_.set(body))
        return;
    // Passes each body change on as this row's own signal, so all its properties are read again.
    body_.on(&MenuBody::changed, &AccountRow::changed);
    emit changed();
}

QString AccountRow::label() const {
    return body_ ? body_->state().accountLabel : QStringLiteral("Disconnected");
}

bool AccountRow::enabled() const {
    return body_ && body_->state().layout.connected;
}

bool AccountRow::asking() const {
    // A question still set in the state does not show once the connection is gone.
    return enabled() && body_->state().confirmingSignOut;
}

double AccountRow::opacity() const {
    if (!body_)
        return 1;
    const MenuBodyState& s = body_->state();
    return s.refreshing || s.signingOut ? 0.6 : 1;
}

QString AccountRow::accessibleHint() const {
    return enabled() ? QStringLiteral("Signs out after you confirm") : QString();
}

void AccountRow::clicked() {
    Companion* c = body_ ? body_->companion() : nullptr;
    if (!c || !c->account().connected() || c->account().signingOut())
        return;
    c->panel().setExtensionMode(std::nullopt);
    c->harnessActions().dismissConfirmation();
    // Toggles, so a second click withdraws the question.
    c->panel().setConfirmingSignOut(!c->panel().confirmingSignOut());
}

void AccountRow::confirm() {
    Companion* c = body_ ? body_->companion() : nullptr;
    if (!c)
        return;
    // Dropped before signing out starts, so the question does not outlast its answer.
    c->panel().setConfirmingSignOut(false);
    c->signOut();
}

void AccountRow::cancel() {
    if (Companion* c = body_ ? body_->companion() : nullptr)
        c->panel().setConfirmingSignOut(false);
}
