#pragma once

#include "cli/AccountStatus.h"
#include "companion/PublishedField.h"

#include <QObject>
#include <QString>
#include <optional>

// The signed-in account as the CLI last reported it: its status (or that none could be read),
// whether its session lapsed, a sign-out under way and its failure, and the day and user the usage
// shown belongs to. Written by the model's status reads and its sign-out; each change is announced
// here.
class Account : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool connected READ connected NOTIFY connectedChanged)

public:
    enum class Field { status, sessionExpired, signingOut, signOutError, statusUnread };
    Q_ENUM(Field)

    using QObject::QObject;

    // Authenticated and not lapsed.
    bool connected() const;
    // The signed-in user's id; none without a status or a user.
    std::optional<QString> signedInUser() const;
    // The email when connected, else "Connected"; "Account unknown" while the status is
    // unread, "Checking account…" before the first status or failure, else "Disconnected".
    QString label() const;
    // False before any status, else true while not authenticated or the session lapsed.
    // signInWarningChanged() follows it, once per change.
    bool signInWarning() const;

    const std::optional<AccountStatus>& status() const { return status_; }
    void setStatus(std::optional<AccountStatus> status);
    bool sessionExpired() const { return sessionExpired_; }
    void setSessionExpired(bool expired);
    // No status has been read yet, or none since a sign-in, and the last read of it failed (a
    // CLI that crashed, hung or answered garbage): the account's state is unknown, which is no
    // signed-out account. Cleared by the next status.
    bool statusUnread() const { return statusUnread_; }
    // A read of the account's status failed.
    void readFailed();
    // A sign-in succeeded: the status on record predates it until the next one is read.
    void signedIn();

    // The day key (user and start of day) the usage shown was read on, and its user. Not
    // announced: the model rolls its reads over when the key moves.
    const QString& usageDay() const { return usageDay_; }
    const std::optional<QString>& usageAccount() const { return usageAccount_; }
    void setUsageDay(QString key);

signals:
    void changed(Account::Field field);
    // After each assignment of the status or the lapse.
    void connectedChanged();
    void signInWarningChanged(bool shown);

public:
    const bool& signingOut() const { return signingOut_; }
    void setSigningOut(bool value) {
        publish(*this, Field::signingOut, signingOut_, std::move(value));
    }
    const std::optional<QString>& signOutError() const { return signOutError_; }
    void setSignOutError(std::optional<QString> value) {
        publish(*this, Field::signOutError, signOutError_, std::move(value));
    }

private:
    void announce(Field field);

    std::optional<AccountStatus> status_;
    bool sessionExpired_ = false;
    bool statusUnread_ = false;
    bool statusBeforeSignIn_ = false;
    bool lastSignInWarning_ = false;
    QString usageDay_;
    std::optional<QString> usageAccount_;

    bool signingOut_{};
    std::optional<QString> signOutError_{};
};
