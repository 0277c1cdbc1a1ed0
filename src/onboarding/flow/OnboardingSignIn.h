#pragma once

#include "cli/AccountStatus.h"
#include "cli/SignInPreset.h"
#include "cli/SignInProgress.h"
#include "companion/PublishedField.h"
#include "onboarding/OnboardingContext.h"
#include "policy/PolicySnapshot.h"
#include "signin/SignInSheet.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>

class CLIWorker;
class OnboardingConnectors;
class OnboardingInstall;
class OnboardingKeys;

// The sign-in step: the account as the CLI reports it (whether its sign-in still works and is for
// the deployment the policy names), the CLI's interactive login (prepared ahead for a hidden
// managed sign-in, released, cancelled and retried), continuing with the account found, and
// signing it out ("Not you?"). Every published value announces each assignment through
// changed(Field).
class OnboardingSignIn : public QObject {
    Q_OBJECT

public:
    enum class Field {
        account,
        checkingAccount,
        signingIn,
        signInProgress,
        signInDone,
        signingOut,
        signInError,
        accountError
    };
    Q_ENUM(Field)

    OnboardingSignIn(OnboardingContext& context, const OnboardingInstall& install,
                     OnboardingKeys& keys, OnboardingConnectors& connectors,
                     QObject* parent = nullptr);
    ~OnboardingSignIn() override;

    const std::optional<AccountStatus>& account() const { return account_; }
    const bool& checkingAccount() const { return checkingAccount_; }
    const bool& signingIn() const { return signingIn_; }
    const std::optional<SignInProgress>& signInProgress() const { return signInProgress_; }
    const bool& signInDone() const { return signInDone_; }
    const bool& signingOut() const { return signingOut_; }
    const std::optional<QString>& signInError() const { return signInError_; }
    // Why the last account read told nothing while no account is known (the CLI's words, with
    // its closing hint for the page to turn into its own step); none once a read answers.
    const std::optional<QString>& accountError() const { return accountError_; }

public:
    bool signedIn() const { return account_ && account_->authenticated; }
    // The sign-in preset as it stands now asks for a managed sign-in.
    bool managedSignIn() const { return preset().managed; }
    bool hasHeldLogin() const { return heldWorker_ != nullptr; }
    bool busy() const { return checkingAccount_ || signingIn_ || signingOut_; }

    void prepareAccessPass();
    void prepareSignIn();
    void signIn();
    void cancelSignIn();
    void retrySignIn();
    void clearError() { publish(*this, Field::signInError, signInError_, std::nullopt); }
    // Opens a page in the system's browser.
    void openLink(const QUrl& url);
    QCoro::Task<void> loadAccount(bool checkSession);
    QCoro::Task<void> refreshAccount(bool justSignedIn);
    void continueAsAccount();
    void notYou();
    // The flow shuts down: a running login ends.
    void stop();

    // ---- Each value set as it is, for the pictures of the preview and the tests of the rules
    // that read it.
    // The telemetry follows the account before its change is announced.
    void setAccount(std::optional<AccountStatus> account);
    void setCheckingAccount(bool on) {
        publish(*this, Field::checkingAccount, checkingAccount_, on);
    }
    void setSigningIn(bool on) { publish(*this, Field::signingIn, signingIn_, on); }
    void setSignInProgress(std::optional<SignInProgress> progress) {
        publish(*this, Field::signInProgress, signInProgress_, progress);
    }
    void setSignInDone(bool done) { publish(*this, Field::signInDone, signInDone_, done); }
    void setSigningOut(bool on) { publish(*this, Field::signingOut, signingOut_, on); }
    void setSignInError(std::optional<QString> error) {
        publish(*this, Field::signInError, signInError_, std::move(error));
    }
    void setAccountError(std::optional<QString> error) {
        publish(*this, Field::accountError, accountError_, std::move(error));
    }

signals:
    void changed(OnboardingSignIn::Field field);
    // A login in the browser ended with the account signed in.
    void backFromBrowser();
    // The account is taken: on to the agent step.
    void accepted();
    // Signing out: what the flow knew of the old account goes.
    void forgetting();

private:
    std::optional<AccountStatus> account_{};
    bool checkingAccount_{};
    bool signingIn_{};
    std::optional<SignInProgress> signInProgress_{};
    bool signInDone_{};
    bool signingOut_{};
    std::optional<QString> signInError_{};
    std::optional<QString> accountError_{};

    // The sign-in step is the one showing.
    bool onStep() const { return context_.step == Onboarding::Step::signIn; }
    SignInPreset preset() const;
    void startLogin(bool held);
    QCoro::Task<void> loginTask(std::shared_ptr<CLIWorker> worker, SignInPreset preset,
                                PolicySnapshot policy, SignInSheet::Handler handler);
    QCoro::Task<void> loginEnded(std::shared_ptr<CLIWorker> worker, bool connectorLogin,
                                 SignInPreset preset, std::exception_ptr error);
    void dropPreparedLogin();
    void advanceIfSignedIn();
    QCoro::Task<bool> sessionRejected();
    // What a failed account read tells the user, none where it needs no word.
    static std::optional<QString> unreadAccount(const std::exception_ptr& error);
    // The CLI's own advice to sign in again.
    static bool signedOutAdvice(const QString& text);
    QCoro::Task<void> continueTask();
    QCoro::Task<void> signOutTask();

    OnboardingContext& context_;
    const OnboardingInstall& install_;
    OnboardingKeys& keys_;
    OnboardingConnectors& connectors_;
    std::shared_ptr<CLIWorker> loginWorker_;
    std::shared_ptr<CLIWorker> heldWorker_;
    QDateTime heldSince_;
    std::shared_ptr<CLIWorker> droppedWorker_;
    bool restartSignIn_ = false;
    // Counts logins started, so the account read of an attempt that a newer one replaced
    // leaves the outcome to the newer one.
    std::uint64_t loginAttempt_ = 0;
    std::unique_ptr<SignInSheet> signInSheet_;
};
