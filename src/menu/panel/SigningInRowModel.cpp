/*
 * Keeps a copy of the body's sign-in progress for the status texts and forwards retry and cancel
 * to the sign-in itself. The actions leave the copy alone; it changes when the body next reports.
 */
#include "menu/panel/SigningInRowModel.h"

#include "companion/MenuSignIn.h"
#include "menu/panel/MenuBody.h"

SigningInRowModel::Texts SigningInRowModel::texts(const std::optional<SignInProgress>& progress) {
    if (!progress)
        return {QStringLiteral("Waiting for your browser…"),
                QStringLiteral("Approve the sign-in there.")};
    return {progress->text(), QStringLiteral("This only takes a moment.")};
}

void SigningInRowModel::setBody(MenuBody* body) {
    if (!body_.set(body))
        return;
    body_.on(&MenuBody::changed, &SigningInRowModel::read);
    // Picks up a sign-in that was already running when the body was set.
    read();
}

void SigningInRowModel::read() {
    progress_ = body_ ? body_->state().signInProgress : std::nullopt;
    emit changed();
}

void SigningInRowModel::openAgain() {
    // Without a body or its model the call does nothing.
    if (const CompanionWatch* c = body_ ? body_->model() : nullptr)
        c->menuSignIn().retrySignIn();
}

void SigningInRowModel::cancel() {
    if (const CompanionWatch* c = body_ ? body_->model() : nullptr)
        c->menuSignIn().cancelSignIn();
}
