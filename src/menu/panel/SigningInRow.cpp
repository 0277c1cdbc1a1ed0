/*
 * Shows how far a menu sign-in has come and passes its two actions on. The progress is copied from
 * the body's state at each change, and the actions go through the body's companion.
 */
#include "menu/panel/SigningInRow.h"

#include "companion/Companion.h"
#include "companion/MenuSignIn.h"
#include "menu/panel/MenuBody.h"

SigningInRow::Texts SigningInRow::texts(const std::optional<SignInProgress>& progress) {
    // No progress yet means the browser step is still pending.
    if (!progress)
        return {QStringLiteral("Waiting for your browser…"),
                QStringLiteral("Approve the sign-in there.")};
    return {progress->text(), QStringLiteral("This only takes a moment.")};
}

void SigningInRow::setBody(MenuBody* body) {
    if (!body_.set(body))
        return;
    body_.on(&MenuBody::changed, &SigningInRow::read);
    read();
}

void SigningInRow::read() {
    // Losing the body clears the progress, which brings back the waiting text.
    progress_ = body_ ? body_->state().signInProgress : std::nullopt;
    emit changed();
}

void SigningInRow::openAgain() {
    if (Companion* c = body_ ? body_->companion() : nullptr)
        c->menuSignIn().retrySignIn();
}

void SigningInRow::cancel() {
    if (Companion* c = body_ ? body_->companion() : nullptr)
        c->menuSignIn().cancelSignIn();
}
