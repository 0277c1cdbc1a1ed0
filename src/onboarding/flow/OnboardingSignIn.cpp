/*
 * Runs the CLI's login and keeps the account that results. A login starts on a click, or ahead of
 * it and held, so that the click only has to release it; loginTask awaits the run, and loginEnded
 * tells from the worker whether it was the user's, a held or a dropped one. loadAccount reads the
 * account and checks it against the policy and the session, and refreshAccount pairs that with the
 * connector check. Once the install is ready and the user is signed in, advanceIfSignedIn emits
 * accepted(). Each login raises loginAttempt_, so an older one that is still finishing gives way.
 */
#include "onboarding/flow/OnboardingSignIn.h"

#include "cli/CLIError.h"
#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "cli/CorvaneTarget.h"
#include "cli/Wire.h"
#include "onboarding/flow/OnboardingConnectors.h"
#include "onboarding/flow/OnboardingFailure.h"
#include "onboarding/flow/OnboardingInstall.h"
#include "onboarding/flow/OnboardingKeys.h"
#include "platform/Blocking.h"
#include "policy/PolicyAccess.h"
#include "setup/HarnessSetup.h"
#include "signin/SignInLog.h"
#include "usage/HistoryRange.h"

#include <QPointer>
#include <QUrl>

namespace {

// How long a prepared login may wait for its click. At 120,000 ms it is still used; at 120,001 ms
// signIn drops it and starts a new one.
constexpr qint64 heldLoginLifetimeMs = 120'000;

// The sentence of a failed login; none for a cancel.
std::optional<QString> failureText(const std::exception_ptr& error) {
    if (const auto cli = HarnessSetup::cliError(error);
        cli && cli->kind() == CLIError::Kind::cancelled)
        return std::nullopt;
    return OnboardingFailure::describe(error);
}

// The same origin, signed out, with no user.
std::optional<AccountStatus> demoted(const AccountStatus& status) {
    // Built as JSON and decoded, so it takes the same path as an answer of the CLI; jsonString
    // quotes the origin. If decoding fails there is no status, and loadAccount goes on as if none
    // had been read.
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

OnboardingSignIn::OnboardingSignIn(OnboardingContext& context, const OnboardingInstall& install,
                                   OnboardingKeys& keys, OnboardingConnectors& connectors,
                                   QObject* parent)
    : QObject(parent), context_(context), install_(install), keys_(keys), connectors_(connectors),
      heldSince_(context.now()),
      signInSheet_(std::make_unique<SignInSheet>(
          *context.services.clock, *context.services.scheduler, context.services.signInHooks)) {}

OnboardingSignIn::~OnboardingSignIn() = default;

// identify() gets the account before listeners hear of the change, and gets no value when there is
// no account.
void OnboardingSignIn::setAccount(std::optional<AccountStatus> account) {
    account_ = std::move(account);
    context_.services.identify(account_);
    emit changed(Field::account);
}

// Covers a prepared login too, since startLogin sets loginWorker_ for both kinds.
void OnboardingSignIn::stop() {
    if (loginWorker_)
        loginWorker_->cancel();
}

void OnboardingSignIn::openLink(const QUrl& url) {
    context_.services.openURL(url);
}

SignInPreset OnboardingSignIn::preset() const {
    return SignInPreset::current(*context_.services.arguments);
}

// Does nothing unless the policy is unmanaged and ready, the preset runs hidden and the service
// offers the warm-up. Nothing waits for its outcome, so errors in the job are swallowed.
void OnboardingSignIn::prepareAccessPass() {
    if (PolicyAccess::read().state != PolicySnapshot::State::unmanagedReady ||
        !preset().runsHidden() || !context_.services.warmAccessPass)
        return;
    const std::optional<QString> origin = CorvaneTarget::origin();
    // An unset origin becomes an empty URL, which isn't valid, so one test covers both cases.
    const QUrl url(origin.value_or(QString()));
    if (!url.isValid() || url.host().isEmpty())
        return;
    const PolicySnapshot snapshot = PolicyAccess::read();
    const std::optional<QString> searchPath =
        context_.resolved ? std::optional<QString>(context_.resolved->searchPath) : std::nullopt;
    auto warm = context_.services.warmAccessPass;
    const QString host = url.host();
    // The job holds copies and no pointer to this object, so it may outlive it. The policy is
    // tested inside the job because it can change before the job runs.
    Blocking::post([warm, host, searchPath, snapshot] {
        try {
            PolicyAccess::require(PolicyAccess::Operation::configure(), snapshot);
            warm(host, searchPath);
        } catch (...) {
        }
    });
}

// Starts a login ahead of the click, but only while no other login runs or is held and no
// connector check is under way. It also needs an account that reads as signed out; no account
// value is no answer, and nothing is prepared on it.
void OnboardingSignIn::prepareSignIn() {
    if (PolicyAccess::read().state != PolicySnapshot::State::unmanagedReady || context_.stopped ||
        !onStep() || !install_.is(OnboardingInstall::Case::ready) || !preset().runsHidden() ||
        !account_ || signedIn() || signingIn_ || heldWorker_ || connectors_.checking() ||
        loginWorker_)
        return;
    prepareAccessPass();
    qCInfo(signInLog) << "preparing sign-in";
    startLogin(true);
}

// Takes the held login if it is fresh enough, waits for a running connector check, or starts a new
// login. A call during a sign-in does nothing; starting over goes through retrySignIn.
void OnboardingSignIn::signIn() {
    if (!install_.is(OnboardingInstall::Case::ready) || signingIn_)
        return;
    if (!PolicyAccess::read().ready()) {
        publish(*this, Field::signInError, signInError_, PolicyDenied::description());
        return;
    }
    // heldWorker_ is tested twice because dropPreparedLogin resets it. A login that waited too
    // long then falls through to a new one below.
    if (heldWorker_) {
        if (heldSince_.msecsTo(context_.now()) > heldLoginLifetimeMs)
            dropPreparedLogin();
        if (heldWorker_) {
            // Letting go of heldWorker_ turns the login into the user's own: loginEnded then
            // passes its held branch and reports the result. It has to happen before release()
            // lets the login go on.
            heldWorker_.reset();
            publish(*this, Field::signingIn, signingIn_, true);
            publish(*this, Field::signInDone, signInDone_, false);
            publish(*this, Field::signInError, signInError_, std::nullopt);
            qCInfo(signInLog) << "sign-in clicked (CLI already running)";
            signInSheet_->release();
            return;
        }
    }
    // Calls signIn again after the check, with every condition tested anew. Nothing has been
    // published yet, so the page doesn't show a sign-in that hasn't started.
    if (connectors_.checking()) {
        QPointer<OnboardingSignIn> self(this);
        connectors_.afterCheck([self] {
            if (self)
                self->signIn();
        });
        return;
    }
    publish(*this, Field::signingIn, signingIn_, true);
    publish(*this, Field::signInDone, signInDone_, false);
    publish(*this, Field::signInError, signInError_, std::nullopt);
    setAccountError(std::nullopt);
    qCInfo(signInLog) << "sign-in clicked";
    startLogin(false);
}

// loginWorker_ follows the running login of either kind; heldWorker_ points to the same worker
// only while it waits for a click.
void OnboardingSignIn::startLogin(bool held) {
    auto worker = std::make_shared<CLIWorker>();
    loginWorker_ = worker;
    // Lets loginEnded notice, after its waits, that a newer login has started.
    ++loginAttempt_;
    if (held) {
        heldWorker_ = worker;
        heldSince_ = context_.now();
    }
    const SignInPreset signInPreset = preset();
    const PolicySnapshot snapshot = PolicyAccess::read();
    QPointer<OnboardingSignIn> self(this);
    const std::optional<QString> searchPath =
        context_.resolved ? std::optional<QString>(context_.resolved->searchPath) : std::nullopt;
    // Comes before the run because the handler it returns is passed to the CLI call. The callback
    // may come after this object is gone, hence the QPointer.
    SignInSheet::Handler handler = signInSheet_->watch(
        signInPreset, searchPath, held, {}, [self](std::optional<SignInProgress> phase) {
            if (self)
                publish(*self, Field::signInProgress, self->signInProgress_, phase);
        });
    loginTask(worker, signInPreset, snapshot, std::move(handler));
}

QCoro::Task<void> OnboardingSignIn::loginTask(std::shared_ptr<CLIWorker> worker,
                                              SignInPreset signInPreset, PolicySnapshot policy,
                                              SignInSheet::Handler handler) {
    QPointer<OnboardingSignIn> self(this);
    // Settled before the run and handed on, because the user may skip connectors meanwhile and the
    // end has to be judged by the command that was run.
    const bool connectorLogin = connectors_.available() && !connectors_.skipped();
    QStringList command = connectorLogin ? Command::connectorLogin : Command::login;
    if (signInPreset.managed)
        command = Command::managed(command);
    std::exception_ptr error;
    try {
        // Inside the try, so a denial ends like a failed login and reaches loginEnded. If it
        // escaped instead, signingIn_ would stay true and block later clicks.
        PolicyAccess::require(PolicyAccess::Operation::configure(), policy);
        auto login = context_.run(command, 190, true, {}, worker, policy, std::move(handler));
        co_await login;
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    auto ending = loginEnded(worker, connectorLogin, signInPreset, error);
    co_await ending;
}

// Sorts the end by its worker. A dropped login ends silently, a held one that ends before its
// click only closes the sheet, and the rest is the user's sign-in, with its result, the account
// refresh and the step forward.
QCoro::Task<void> OnboardingSignIn::loginEnded(std::shared_ptr<CLIWorker> worker,
                                               bool connectorLogin, SignInPreset signInPreset,
                                               std::exception_ptr error) {
    QPointer<OnboardingSignIn> self(this);
    const std::uint64_t attempt = loginAttempt_;
    const bool succeeded = !error;
    qCInfo(signInLog).noquote() << "CLI login finished:"
                                << (succeeded ? "signed in" : "not signed in");
    // A newer login may already have taken this place; the comparison leaves its worker alone.
    if (loginWorker_ == worker)
        loginWorker_.reset();
    // dropPreparedLogin has already finished the sheet. Finishing it again here could end the
    // watch of a login started since.
    if (droppedWorker_ == worker) {
        droppedWorker_.reset();
        co_return;
    }
    // Both worker fields are empty by the time prepareSignIn is called, which refuses otherwise.
    // Only a timeout prepares another login; retrying after other errors could loop on a login
    // that fails at once.
    if (heldWorker_ == worker) {
        heldWorker_.reset();
        signInSheet_->finish(false);
        const auto cli = HarnessSetup::cliError(error);
        if (cli && cli->kind() == CLIError::Kind::timedOut)
            prepareSignIn();
        co_return;
    }

    context_.recordResult(QStringLiteral("sign_in"),
                          {{QStringLiteral("surface"), "onboarding"},
                           {QStringLiteral("connectors"), connectorLogin},
                           {QStringLiteral("managed"), signInPreset.managed}},
                          error);
    if (succeeded) {
        publish(*this, Field::signInDone, signInDone_, true);
        signInSheet_->finish(true);
    } else {
        publish(*this, Field::signInError, signInError_, failureText(error));
        signInSheet_->finish(false);
    }
    // Has to be false before the restart, as signIn returns at once while it is set. The restart
    // flag is cleared first, so one retry makes one new login, whatever the outcome of the old
    // one.
    publish(*this, Field::signingIn, signingIn_, false);
    if (restartSignIn_) {
        restartSignIn_ = false;
        signIn();
        co_return;
    }

    // The pause below counts from here, so time spent on the refresh is part of it.
    const QDateTime ended = context_.now();
    if (succeeded && onStep()) {
        // The connector check that follows clears it.
        connectors_.beginCheck();
        emit backFromBrowser();
    }
    auto refreshing = refreshAccount(succeeded);
    co_await refreshing;
    if (!self)
        co_return;
    qCInfo(signInLog) << "account and connectors read";
    // A newer login began during the refresh and now owns the published values.
    if (attempt != loginAttempt_)
        co_return;
    if (succeeded && signInDone_) {
        // Keeps the done mark up for a minimum time. If scaling leaves 0.7 s as it is, a refresh
        // of 300 ms is followed by a pause of 400 ms, and one of 900 ms by none.
        const qint64 rest =
            qint64(context_.services.tunables.scaled(0.7) * 1000) - ended.msecsTo(context_.now());
        if (rest > 0) {
            auto pausing = context_.sleep(std::chrono::milliseconds(rest));
            co_await pausing;
            if (!self)
                co_return;
        }
    }
    // The login can succeed and the account still read as signed out, for instance when it belongs
    // to another deployment than the policy's. The mark must go then, as continueAsAccount does
    // nothing while it is set.
    if (!signedIn())
        publish(*this, Field::signInDone, signInDone_, false);
    // A connector login that leaves the connectors neither authorized nor failed counts as not
    // approved. Clearing the mark also holds back the step forward below. A count of 1 gives the
    // first sentence; from 2 on the text offers to go on without connectors.
    if (succeeded && connectorLogin && connectors_.state() != ConnectorState::authorized &&
        connectors_.state() != ConnectorState::failed) {
        publish(*this, Field::signInDone, signInDone_, false);
        const int failures = connectors_.noteApprovalFailure();
        context_.record(QStringLiteral("connectors_not_approved"),
                        {{QStringLiteral("attempt"), failures}}, TelemetryLevel::warn);
        publish(*this, Field::signInError, signInError_,
                failures < 2 ? QStringLiteral("Connectors weren't approved. Try again.")
                             : QStringLiteral("Connectors still weren't approved. Try again, or "
                                              "continue without them."));
    }
    // Reached after a failed login too if an account is still signed in. Only a done mark that
    // survived the tests above moves the page on.
    if (signedIn()) {
        emit backFromBrowser();
        if (signInDone_)
            advanceIfSignedIn();
    }
}

// Only asks the worker to stop. signingIn_ is cleared in loginEnded when the run ends, and
// failureText gives no error for a cancel.
void OnboardingSignIn::cancelSignIn() {
    if (loginWorker_)
        loginWorker_->cancel();
}

// During a sign-in the new login is started by loginEnded, after the cancelled one has ended, so
// two logins don't run side by side.
void OnboardingSignIn::retrySignIn() {
    if (signingIn_) {
        restartSignIn_ = true;
        if (loginWorker_)
            loginWorker_->cancel();
        return;
    }
    signIn();
}

void OnboardingSignIn::dropPreparedLogin() {
    if (!heldWorker_)
        return;
    // Noted before the cancel, so loginEnded recognizes the login however soon it ends. The sheet
    // is finished here because loginEnded won't do it for a dropped worker.
    droppedWorker_ = heldWorker_;
    heldWorker_.reset();
    droppedWorker_->cancel();
    signInSheet_->finish(false);
}

// ---- The account

QCoro::Task<void> OnboardingSignIn::loadAccount(bool checkSession) {
    // Reads the account, then shows it as signed out if it belongs to another deployment or its
    // session is rejected. checkSession decides on the session probe only without a managed
    // policy; with one, the probe is made whenever the deployment matches.
    QPointer<OnboardingSignIn> self(this);
    const PolicySnapshot before = PolicyAccess::read();
    publish(*this, Field::checkingAccount, checkingAccount_, true);
    std::optional<AccountStatus> status;
    std::exception_ptr readError;
    if (!context_.stopped) {
        try {
            auto reading = context_.read(Command::accountStatus, 55);
            const QByteArray output = co_await reading;
            // A decode error is caught separately so that setOrigin still runs, then with no
            // value. If the read itself fails, setOrigin is skipped and the earlier origin stays.
            try {
                status = Wire::decode<AccountStatus>(output.toStdString());
            } catch (...) {
                readError = std::current_exception();
            }
            CorvaneTarget::setOrigin(status ? status->origin : std::nullopt);
        } catch (...) {
            readError = std::current_exception();
        }
    }
    if (!self)
        co_return;
    if (status && status->authenticated) {
        const PolicySnapshot policy = PolicyAccess::read();
        bool check = checkSession;
        bool rejected = false;
        // An origin missing on either side counts as another deployment. The probe is then
        // skipped, since the account is rejected anyway.
        if (policy.policy) {
            const std::optional<QString> expected =
                policy.policy->value(QStringLiteral("UIBaseURL"));
            if (!status->origin || !expected ||
                CorvaneTarget::normalized(*status->origin) != CorvaneTarget::normalized(*expected))
                rejected = true; // signed in to another deployment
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
    // An answer is kept only if the policy is the same as before the waits; otherwise it was
    // judged by rules that no longer hold, and the account is cleared. Without a status, a managed
    // policy clears the account too.
    if (after == before) {
        if (status)
            setAccount(status);
        else if (after.policy)
            setAccount(std::nullopt);
        // Without a managed policy a failed read does not sign the user out on screen.
        if (signedIn() && keys_.count() == 0)
            keys_.startLoading();
    } else {
        setAccount(std::nullopt);
    }
    // An account kept from an earlier read clears the error as well: the reason is shown only when
    // there is no account at all.
    if (status || account_)
        setAccountError(std::nullopt);
    else if (const std::optional<QString> why = unreadAccount(readError))
        setAccountError(why);
    publish(*this, Field::checkingAccount, checkingAccount_, false);
}

std::optional<QString> OnboardingSignIn::unreadAccount(const std::exception_ptr& error) {
    if (!error)
        return std::nullopt;
    if (const auto cli = HarnessSetup::cliError(error);
        cli && cli->kind() == CLIError::Kind::cancelled)
        return std::nullopt;
    const QString text = CLIError::describe(error);
    // A CLI that says it is signed out has answered: the page offers the sign-in anyway.
    if (signedOutAdvice(text))
        return std::nullopt;
    return text;
}

// Goes by the wording of the CLI's errors, case included, so "not signed in" would not match. The
// answer counts twice: unreadAccount hides such an error, and sessionRejected takes it as the end
// of the session.
bool OnboardingSignIn::signedOutAdvice(const QString& text) {
    return text.contains(QLatin1String("Not signed in")) ||
           text.contains(QLatin1String("Cloudflare Access")) ||
           text.contains(QLatin1String("pelm corvane login"));
}

// Tries the session with a usage read whose output isn't used. While the policy is unmanaged and
// ready, only an error with signed-out advice rejects it, so a network failure without those words
// keeps the user signed in. In other policy states every failure rejects.
QCoro::Task<bool> OnboardingSignIn::sessionRejected() {
    try {
        auto reading =
            context_.read(Command::usage(HistoryRange::today().usageArguments(context_.now())), 30);
        co_await reading;
        co_return false;
    } catch (...) {
        if (PolicyAccess::read().state != PolicySnapshot::State::unmanagedReady)
            co_return true;
        co_return signedOutAdvice(CLIError::describe(std::current_exception()));
    }
}

// After a login both reads are started before either is awaited, so they overlap, and the session
// probe isn't asked for. Otherwise the connector check waits, because the account read may still
// find the session rejected.
QCoro::Task<void> OnboardingSignIn::refreshAccount(bool justSignedIn) {
    QPointer<OnboardingSignIn> self(this);
    if (justSignedIn) {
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

// Tests everything again because its callers come here after pauses, during which the user may
// have left the step or been signed out.
void OnboardingSignIn::advanceIfSignedIn() {
    if (!onStep() || !signedIn() || !install_.is(OnboardingInstall::Case::ready))
        return;
    qCInfo(signInLog) << "agents step shown";
    emit accepted();
}

// Goes on with the account already signed in, without a login unless the connectors need
// authorizing. The done mark also guards against a second click: once it is set, the call does
// nothing.
void OnboardingSignIn::continueAsAccount() {
    if (!install_.is(OnboardingInstall::Case::ready) || !signedIn() || signInDone_)
        return;
    // The held login isn't needed for an account that is kept. With it gone, a signIn() further
    // down starts a login of its own and doesn't release this one.
    dropPreparedLogin();
    // Comes back after the check, since the connector state tested below isn't settled until then.
    if (connectors_.checking()) {
        QPointer<OnboardingSignIn> self(this);
        connectors_.afterCheck([self] {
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
    publish(*this, Field::signInDone, signInDone_, true);
    continueTask();
}

// Leaves the done mark up for the same scaled 0.7 s as after a login, here in full because no
// refresh runs meanwhile.
QCoro::Task<void> OnboardingSignIn::continueTask() {
    QPointer<OnboardingSignIn> self(this);
    auto pausing = context_.sleep(
        std::chrono::milliseconds(qint64(context_.services.tunables.scaled(0.7) * 1000)));
    co_await pausing;
    if (self)
        advanceIfSignedIn();
}

// signingOut_ shuts out a second click until signOutTask ends. forgetting() goes out before the
// logout starts, while the account is still set for its listeners.
void OnboardingSignIn::notYou() {
    if (!signedIn() || signingOut_)
        return;
    publish(*this, Field::signingOut, signingOut_, true);
    emit forgetting();
    publish(*this, Field::signInError, signInError_, std::nullopt);
    signOutTask();
}

// The account is read again even if the logout failed, so the page shows what the CLI reports and
// doesn't assume that the user is signed out.
QCoro::Task<void> OnboardingSignIn::signOutTask() {
    QPointer<OnboardingSignIn> self(this);
    try {
        auto signingOut = context_.read(Command::logout, 40);
        co_await signingOut;
    } catch (...) {
        if (self)
            publish(*this, Field::signInError, signInError_,
                    QStringLiteral("Couldn't sign out: ") +
                        OnboardingFailure::describe(std::current_exception()));
    }
    if (!self)
        co_return;
    // loadAccount starts loading keys only at a count of 0, so the old account's count has to go
    // before the next read.
    keys_.forgetCount();
    auto reading = refreshAccount(false);
    co_await reading;
    if (self)
        publish(*this, Field::signingOut, signingOut_, false);
}
