/*
 * Answers questions about the account from the last status, the lapse flag and two flags on how
 * far that status can be relied on. Changes are stored first and then go through announce, so
 * listeners see the new state.
 */
#include "companion/Account.h"

#include "companion/SignInWarning.h"

#include <utility>

bool Account::connected() const {
    return status_ && status_->authenticated && !sessionExpired_;
}

std::optional<QString> Account::signedInUser() const {
    return status_ && status_->user ? status_->user->id : std::nullopt;
}

QString Account::label() const {
    if (!connected()) {
        if (statusUnread_)
            return QStringLiteral("Account unknown");
        // Nothing is known yet: the first read is under way.
        return status_ ? QStringLiteral("Disconnected") : QStringLiteral("Checking account\u2026");
    }
    if (auto email = status_->email())
        return *email;
    return QStringLiteral("Connected");
}

bool Account::signInWarning() const {
    return SignInWarning::shown(
        status_ ? std::optional<bool>(status_->authenticated) : std::nullopt, sessionExpired_);
}

void Account::setStatus(std::optional<AccountStatus> status) {
    status_ = std::move(status);
    // Only an actual status clears the two flags; an empty one leaves them as they were.
    statusBeforeSignIn_ = statusBeforeSignIn_ && !status_;
    const bool wasUnread = std::exchange(statusUnread_, statusUnread_ && !status_);
    announce(Field::status);
    if (wasUnread != statusUnread_)
        announce(Field::statusUnread);
}

void Account::readFailed() {
    // A status already read outlasts a failed read, unless it predates a sign-in. Repeated
    // failures announce nothing.
    if ((status_ && !statusBeforeSignIn_) || statusUnread_)
        return;
    statusUnread_ = true;
    announce(Field::statusUnread);
}

void Account::signedIn() {
    statusBeforeSignIn_ = true;
}

void Account::setSessionExpired(bool expired) {
    sessionExpired_ = expired;
    announce(Field::sessionExpired);
}

void Account::setUsageDay(QString key) {
    usageDay_ = std::move(key);
    // The user comes from the status held now, so a new status has to be set before the day key.
    usageAccount_ = signedInUser();
}

void Account::announce(Field field) {
    emit changed(field);
    emit connectedChanged();
    if (signInWarning() != lastSignInWarning_) {
        // Recorded before the signal, so a handler that changes the account again compares against
        // the value just sent.
        lastSignInWarning_ = signInWarning();
        emit signInWarningChanged(lastSignInWarning_);
    }
}
