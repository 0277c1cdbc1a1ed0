/*
 * Runs the login as a chain of coroutines: startLogin registers a worker, loginTask waits for the
 * CLI, and loginEnded settles the result. prepareSignIn may start the login early and leave it
 * held, so signIn can release a running CLI instead of starting one. loginEnded compares the
 * finished worker with heldWorker_ and droppedWorker_ to decide what the end means, so these must
 * be right before a worker is released or cancelled. A held or dropped login ends without
 * telemetry or an error text.
 */
#include "cli/CLIError.h"
#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "cli/CorvaneTarget.h"
#include "onboarding/OnboardingModel.h"
#include "platform/Blocking.h"
#include "policy/PolicyAccess.h"
#include "signin/SignInLog.h"

#include <QPointer>
#include <QUrl>

// Sign-in: the CLI's interactive login, prepared ahead for a hidden managed sign-in, released,
// cancelled and retried, and its end (telemetry, texts, the connectors' approval, the pause before
// the agent step).

namespace {

// Age limit checked at the click: a login held for 130 s is dropped and a new one started, while
// one held for exactly 120 s is still released.
constexpr qint64 heldLoginLifetimeMs = 120'000;

// The sentence of a failed login; none for a cancel.
std::optional<QString> failureText(const std::exception_ptr& error) {
    if (const auto cli = OnboardingModel::cliErrorOf(error);
        cli && cli->kind() == CLIError::Kind::cancelled)
        return std::nullopt;
    return CLIError::describe(error);
}

} // namespace

SignInPreset OnboardingModel::preset() const {
    return SignInPreset::current(*context_.services.arguments);
}

void OnboardingModel::prepareAccessPass() {
    if (PolicyAccess::read().state != PolicySnapshot::State::unmanagedReady ||
        !preset().runsHidden() || !context_.services.warmAccessPass)
        return;
    const std::optional<QString> origin = CorvaneTarget::origin();
    const QUrl url(origin.value_or(QString()));
    if (!url.isValid() || url.host().isEmpty())
        return;
    // This snapshot travels with the job, which checks it again on its own thread. A refusal or a
    // failed warm-up is swallowed there, because sign-in does not depend on the result.
    const PolicySnapshot snapshot = PolicyAccess::read();
    const std::optional<QString> searchPath =
        context_.resolved ? std::optional<QString>(context_.resolved->searchPath) : std::nullopt;
    auto warm = context_.services.warmAccessPass;
    const QString host = url.host();
    Blocking::post([warm, host, searchPath, snapshot] {
        try {
            PolicyAccess::require(PolicyAccess::Operation::configure(), snapshot);
            warm(host, searchPath);
        } catch (...) {
        }
    });
}

void OnboardingModel::prepareSignIn() {
    // Each guard rules out a needless or second login. The account must have been read and found
    // signed out, and loginWorker_ must be empty, so callers have to clear both worker fields
    // before preparing again.
    if (PolicyAccess::read().state != PolicySnapshot::State::unmanagedReady || context_.stopped ||
        step_ != Step::signIn || !install_.is(OnboardingInstall::Case::ready) ||
        !preset().runsHidden() || !account_ || signedIn() || signingIn_ || heldWorker_ ||
        connectors_.checking() || loginWorker_)
        return;
    prepareAccessPass();
    qCInfo(signInLog) << "preparing sign-in";
    startLogin(true);
}

void OnboardingModel::signIn() {
    if (!install_.is(OnboardingInstall::Case::ready) || signingIn_)
        return;
    if (!PolicyAccess::read().ready()) {
        publish(Field::signInError, signInError_, PolicyDenied::description());
        return;
    }
    if (heldWorker_) {
        if (heldSince_.msecsTo(now()) > heldLoginLifetimeMs)
            dropPreparedLogin();
        if (heldWorker_) {
            // Clearing heldWorker_ turns the prepared login into an ordinary one, so loginEnded
            // will report its result. loginWorker_ still points to the worker, which keeps
            // cancelSignIn working.
            heldWorker_.reset();
            publish(Field::signingIn, signingIn_, true);
            publish(Field::signInDone, signInDone_, false);
            publish(Field::signInError, signInError_, std::nullopt);
            qCInfo(signInLog) << "sign-in clicked (CLI already running)";
            signInSheet_->release();
            return;
        }
    }
    if (connectors_.checking()) {
        QPointer<OnboardingModel> self(this);
        // The click is replayed once the connector check ends and passes through every guard
        // again, since the policy or a held login may have changed meanwhile.
        afterConnectorCheck([self] {
            if (self)
                self->signIn();
        });
        return;
    }
    publish(Field::signingIn, signingIn_, true);
    publish(Field::signInDone, signInDone_, false);
    publish(Field::signInError, signInError_, std::nullopt);
    qCInfo(signInLog) << "sign-in clicked";
    startLogin(false);
}

void OnboardingModel::startLogin(bool held) {
    auto worker = std::make_shared<CLIWorker>();
    // Registered before loginTask starts, because a QCoro task runs at once up to its first
    // suspension and loginEnded identifies the login by this pointer.
    loginWorker_ = worker;
    ++loginAttempt_;
    if (held) {
        heldWorker_ = worker;
        heldSince_ = now();
    }
    // One copy of the preset serves both the sheet and the command, so they cannot disagree about
    // a managed login.
    const SignInPreset signInPreset = preset();
    const PolicySnapshot snapshot = PolicyAccess::read();
    QPointer<OnboardingModel> self(this);
    const std::optional<QString> searchPath =
        context_.resolved ? std::optional<QString>(context_.resolved->searchPath) : std::nullopt;
    SignInSheet::Handler handler = signInSheet_->watch(
        signInPreset, searchPath, held, {}, [self](std::optional<SignInProgress> phase) {
            if (self)
                self->publish(Field::signInProgress, self->signInProgress_, phase);
        });
    loginTask(worker, signInPreset, snapshot, std::move(handler));
}

QCoro::Task<void> OnboardingModel::loginTask(std::shared_ptr<CLIWorker> worker,
                                             SignInPreset signInPreset, PolicySnapshot policy,
                                             SignInSheet::Handler handler) {
    QPointer<OnboardingModel> self(this);
    // Fixed before the wait and handed to loginEnded, so the result is judged by the command that
    // ran even if the connectors' state changes meanwhile.
    const bool connectorLogin = connectors_.available() && !connectors_.skipped();
    QStringList command = connectorLogin ? Command::connectorLogin : Command::login;
    if (signInPreset.managed)
        command = Command::managed(command);
    // A handler cannot contain co_await, so the exception is stored and passed on. A policy
    // refusal takes the same path as a failed CLI run.
    std::exception_ptr error;
    try {
        PolicyAccess::require(PolicyAccess::Operation::configure(), policy);
        auto login = run(command, 190, true, {}, worker, policy, std::move(handler));
        co_await login;
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    auto ending = loginEnded(worker, connectorLogin, signInPreset, error);
    co_await ending;
}

QCoro::Task<void> OnboardingModel::loginEnded(std::shared_ptr<CLIWorker> worker,
                                              bool connectorLogin, SignInPreset signInPreset,
                                              std::exception_ptr error) {
    QPointer<OnboardingModel> self(this);
    // Read at the end of this login, so a different value after the refresh below means that a
    // newer login has started.
    const std::uint64_t attempt = loginAttempt_;
    const bool succeeded = !error;
    qCInfo(signInLog).noquote() << "CLI login finished:"
                                << (succeeded ? "signed in" : "not signed in");
    // Compared by identity: a dropped worker may end after its successor was registered, and must
    // not clear the newer one.
    if (loginWorker_ == worker)
        loginWorker_.reset();
    if (droppedWorker_ == worker) {
        droppedWorker_.reset();
        co_return;
    }
    if (heldWorker_ == worker) {
        heldWorker_.reset();
        signInSheet_->finish(false);
        const auto cli = cliErrorOf(error);
        // Only a timeout prepares a fresh login. Both worker fields are already empty here,
        // otherwise prepareSignIn would return at its guards.
        if (cli && cli->kind() == CLIError::Kind::timedOut)
            prepareSignIn();
        co_return;
    }

    recordResult(QStringLiteral("sign_in"),
                 {{QStringLiteral("surface"), "onboarding"},
                  {QStringLiteral("connectors"), connectorLogin},
                  {QStringLiteral("managed"), signInPreset.managed}},
                 error);
    if (succeeded) {
        publish(Field::signInDone, signInDone_, true);
        signInSheet_->finish(true);
    } else {
        publish(Field::signInError, signInError_, failureText(error));
        signInSheet_->finish(false);
    }
    // Must come before the restart below, because signIn returns at once while signingIn_ is true.
    publish(Field::signingIn, signingIn_, false);
    if (restartSignIn_) {
        restartSignIn_ = false;
        signIn();
        co_return;
    }

    // The refresh counts towards the pause. If scaled(0.7) gives 0.7, a refresh of 500 ms leaves
    // 200 ms to wait, and one of 900 ms leaves none.
    const QDateTime ended = now();
    if (succeeded && step_ == Step::signIn) {
        // The connector check that follows clears it.
        connectors_.beginCheck();
        if (onSignedIn)
            onSignedIn();
    }
    auto refreshing = refreshAccount(succeeded);
    co_await refreshing;
    if (!self)
        co_return;
    qCInfo(signInLog) << "account and connectors read";
    if (attempt != loginAttempt_)
        co_return;
    if (succeeded && signInDone_) {
        const qint64 rest =
            qint64(context_.services.tunables.scaled(0.7) * 1000) - ended.msecsTo(now());
        if (rest > 0) {
            auto pausing = sleep(std::chrono::milliseconds(rest));
            co_await pausing;
            if (!self)
                co_return;
        }
    }
    // The refreshed account has the last word: a CLI run that succeeded without leaving an account
    // signed in loses its done mark.
    if (!signedIn())
        publish(Field::signInDone, signInDone_, false);
    if (succeeded && connectorLogin && connectors_.state() != ConnectorState::authorized &&
        connectors_.state() != ConnectorState::failed) {
        // Withdrawing the done mark keeps advanceIfSignedIn below from running, so the user stays
        // on this step although the account is signed in. A returned count of 1 gives the first
        // text, 2 or more the one that offers to go on without connectors.
        publish(Field::signInDone, signInDone_, false);
        const int failures = connectors_.noteApprovalFailure();
        record(QStringLiteral("connectors_not_approved"), {{QStringLiteral("attempt"), failures}},
               TelemetryLevel::warn);
        publish(Field::signInError, signInError_,
                failures < 2
                    ? QStringLiteral("Connectors weren't approved. Try again.")
                    : QStringLiteral("Connectors still weren't approved. Try again, or continue "
                                     "without them."));
    }
    if (signedIn()) {
        // After a success on the sign-in step this is the second call for the same login, so the
        // callback must tolerate being repeated.
        if (onSignedIn)
            onSignedIn();
        if (signInDone_)
            advanceIfSignedIn();
    }
}

// Only asks the worker to stop; the fields and the sheet are reset when loginEnded runs.
void OnboardingModel::cancelSignIn() {
    if (loginWorker_)
        loginWorker_->cancel();
}

void OnboardingModel::retrySignIn() {
    if (signingIn_) {
        // The new login cannot start while the old one is ending, so the flag leaves it to
        // loginEnded. The cancel itself yields no error text.
        restartSignIn_ = true;
        if (loginWorker_)
            loginWorker_->cancel();
        return;
    }
    signIn();
}

void OnboardingModel::dropPreparedLogin() {
    if (!heldWorker_)
        return;
    // Marked as dropped before the cancel, so loginEnded recognises the worker however soon it
    // ends and returns without touching the state of a following login.
    droppedWorker_ = heldWorker_;
    heldWorker_.reset();
    droppedWorker_->cancel();
    signInSheet_->finish(false);
}
