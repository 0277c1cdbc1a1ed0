/*
 * Keeps account_ in step with what the CLI reports, by running its commands in coroutines and
 * publishing the outcome. loadAccount reads the status, may probe the session through
 * sessionRejected, and drops its result if the policy changed meanwhile; refreshAccount adds the
 * connector check. From a signed-in account, continueAsAccount moves on and notYou signs out, then
 * reads the account again. The model can be destroyed during an await, so coroutines that use
 * members afterwards test a QPointer first.
 */
#include "cli/CLIError.h"
#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "cli/CorvaneTarget.h"
#include "cli/Wire.h"
#include "onboarding/OnboardingModel.h"
#include "policy/PolicyAccess.h"
#include "signin/SignInLog.h"
#include "usage/HistoryRange.h"

#include <QPointer>

// The account as the CLI reports it: whether its sign-in still works and is for the deployment
// the policy names, continuing with it, and signing it out ("Not you?").

namespace {

// The same origin, signed out, with no user.
std::optional<AccountStatus> demoted(const AccountStatus& status) {
    // An origin that is absent becomes an empty string in the JSON. If decoding throws, the caller
    // gets no status and treats it like a failed read.
    try {
        const QString json = QStringLiteral("{\"origin\":") +
                             Wire::jsonString(status.origin.value_or(QString())) +
                             QStringLiteral(",\"authenticated\":false,\"user\":null}");
        return Wire::decode<AccountStatus>(json.toStdString());
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

QCoro::Task<void> OnboardingModel::loadAccount(bool checkSession) {
    QPointer<OnboardingModel> self(this);
    // Kept for comparison at the end: the awaits below leave time for the policy to change.
    const PolicySnapshot before = PolicyAccess::read();
    publish(Field::checkingAccount, checkingAccount_, true);
    std::optional<AccountStatus> status;
    if (!context_.stopped) {
        try {
            auto reading = read(Command::accountStatus, 55);
            const QByteArray output = co_await reading;
            try {
                status = Wire::decode<AccountStatus>(output.toStdString());
            } catch (...) {
            }
            // Also reached when the output could not be decoded, which clears the origin.
            CorvaneTarget::setOrigin(status ? status->origin : std::nullopt);
        } catch (...) {
        }
    }
    if (!self)
        co_return;
    if (status && status->authenticated) {
        const PolicySnapshot policy = PolicyAccess::read();
        bool check = checkSession;
        bool rejected = false;
        if (policy.policy) {
            const std::optional<QString> expected =
                policy.policy->value(QStringLiteral("UIBaseURL"));
            if (!status->origin || !expected ||
                CorvaneTarget::normalized(*status->origin) != CorvaneTarget::normalized(*expected))
                rejected = true; // signed in to another deployment
            // Under a policy the session is checked whatever checkSession says, except when the
            // origin already ruled the account out and a CLI run would add nothing.
            check = !rejected;
        }
        if (check) {
            auto judging = sessionRejected();
            rejected = co_await judging;
            if (!self)
                co_return;
        }
        if (rejected)
            status = demoted(*status);
    }
    const PolicySnapshot after = PolicyAccess::read();
    if (after == before) {
        if (status)
            publish(Field::account, account_, status);
        else if (after.policy)
            publish(Field::account, account_, std::nullopt);
        // Without a managed policy a failed read does not sign the user out on screen.
        if (signedIn() && keys_.count() == 0)
            keys_.startLoading();
    } else {
        // The status was judged under a policy that no longer holds, so no account is shown rather
        // than a wrong one.
        publish(Field::account, account_, std::nullopt);
    }
    publish(Field::checkingAccount, checkingAccount_, false);
}

// Probes the session with a usage query for today; if it succeeds, the sign-in works. On failure,
// any state but unmanagedReady counts as rejected, whatever the cause. In unmanagedReady just the
// three texts below do, so a network error leaves the user signed in. No member is used after the
// await, so there is no QPointer here.
QCoro::Task<bool> OnboardingModel::sessionRejected() {
    try {
        auto reading = read(Command::usage(HistoryRange::today().usageArguments(now())), 30);
        co_await reading;
        co_return false;
    } catch (...) {
        if (PolicyAccess::read().state != PolicySnapshot::State::unmanagedReady)
            co_return true;
        const QString text = CLIError::describe(std::current_exception());
        co_return text.contains(QLatin1String("Not signed in")) ||
            text.contains(QLatin1String("Cloudflare Access")) ||
            text.contains(QLatin1String("pelm corvane login"));
    }
}

QCoro::Task<void> OnboardingModel::refreshAccount(bool justSignedIn) {
    QPointer<OnboardingModel> self(this);
    if (justSignedIn) {
        // Both tasks are started before either is awaited, so they overlap. The other path checks
        // the connectors only after the account has been read and its session probed.
        auto reading = loadAccount(false);
        auto checking = connectors_.refresh();
        co_await reading;
        co_await checking;
        co_return;
    }
    auto reading = loadAccount(true);
    co_await reading;
    if (!self)
        co_return;
    auto checking = connectors_.refresh();
    co_await checking;
}

// Tests everything again because continueTask calls it after a pause, in which the step or the
// account may have changed.
void OnboardingModel::advanceIfSignedIn() {
    if (step_ != Step::signIn || !signedIn() || !install_.is(OnboardingInstall::Case::ready))
        return;
    qCInfo(signInLog) << "agents step shown";
    go(Step::harnesses);
}

void OnboardingModel::continueAsAccount() {
    if (!install_.is(OnboardingInstall::Case::ready) || !signedIn() || signInDone_)
        return;
    dropPreparedLogin();
    if (connectors_.checking()) {
        QPointer<OnboardingModel> self(this);
        // The callback starts the whole method over, so its guards see the state of that later
        // moment.
        afterConnectorCheck([self] {
            if (self)
                self->continueAsAccount();
        });
        return;
    }
    if (connectors_.available() && !connectors_.skipped() &&
        connectors_.state() == ConnectorState::authorizationRequired) {
        signIn();
        return;
    }
    // Makes the guard above turn away a second click during the pause in continueTask.
    publish(Field::signInDone, signInDone_, true);
    continueTask();
}

QCoro::Task<void> OnboardingModel::continueTask() {
    QPointer<OnboardingModel> self(this);
    auto pausing =
        sleep(std::chrono::milliseconds(qint64(context_.services.tunables.scaled(0.7) * 1000)));
    co_await pausing;
    if (self)
        advanceIfSignedIn();
}

void OnboardingModel::notYou() {
    if (!signedIn() || signingOut_)
        return;
    publish(Field::signingOut, signingOut_, true);
    // What belongs to the old account is dropped before the logout runs, not after it succeeds.
    connectors_.reset();
    catalog_.clear();
    setup_.forgetMoves();
    keys_.forgetKnown();
    publish(Field::signInError, signInError_, std::nullopt);
    signOutTask();
}

QCoro::Task<void> OnboardingModel::signOutTask() {
    QPointer<OnboardingModel> self(this);
    try {
        auto signingOut = read(Command::logout, 40);
        co_await signingOut;
    } catch (...) {
        // A failed logout does not end the task: the account is read again below, and that shows
        // whether the user is still signed in.
        if (self)
            publish(Field::signInError, signInError_,
                    QStringLiteral("Couldn't sign out: ") +
                        CLIError::describe(std::current_exception()));
    }
    if (!self)
        co_return;
    // Must come before the refresh, since loadAccount looks at keys_.count() to decide whether to
    // load keys.
    keys_.forgetCount();
    auto reading = refreshAccount(false);
    co_await reading;
    if (self)
        publish(Field::signingOut, signingOut_, false);
}
