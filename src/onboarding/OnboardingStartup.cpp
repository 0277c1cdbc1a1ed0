/*
 * Two coroutines run side by side: readiness brings the CLI to a usable state, while introTask
 * polls that state and decides when the intro may go on. They meet only through the model's
 * fields, and either may finish first, so both paths end by trying to prepare the sign-in.
 * introTime and startingUpProgress turn the timestamps left by introTask into positions for
 * drawing.
 */
#include "cli/CLIError.h"
#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "cli/Wire.h"
#include "onboarding/IntroTimeline.h"
#include "onboarding/OnboardingModel.h"
#include "policy/PolicyAccess.h"

#include <QPointer>
#include <algorithm>

// Start-up: the intro holds at its wipe point while the CLI is found, installed or updated and
// probed and the account is read, then hands over to the sign-in step.

namespace {

QDateTime later(const QDateTime& a, const QDateTime& b) {
    return a < b ? b : a;
}

QDateTime plusSeconds(const QDateTime& date, double seconds) {
    // The cast drops fractions of a millisecond: 1.2345 s adds 1234 ms.
    return date.addMSecs(qint64(seconds * 1000));
}

} // namespace

void OnboardingModel::start(bool reduceMotion) {
    if (connectorsOnly_) {
        catalog_.open();
        return;
    }
    introStarted_ = now();
    introRunning_ = true;
    introReleased_.reset();
    startingUpSince_.reset();
    introReduceMotion_ = reduceMotion;
    // Started before introTask, whose first poll runs within this same call and should already see
    // the work in progress.
    prepareCLI();
    introTask(introStarted_, reduceMotion);
}

QCoro::Task<void> OnboardingModel::introTask(QDateTime started, bool reduceMotion) {
    QPointer<OnboardingModel> self(this);
    const Tunables tunables = context_.services.tunables;
    const QDateTime wipePoint = plusSeconds(started, tunables.scaled(IntroTimeline::wipeStart));
    // The caps and the poll are real time, never scaled.
    const QDateTime checkDeadline = plusSeconds(started, checkCap);
    const QDateTime installDeadline = plusSeconds(started, installCap);
    while (!context_.stopped) {
        if (!signIn_.checkingAccount() && install_.settled())
            break;
        const QDateTime at = now();
        // Chosen anew on each pass. Once an installation ends, the shorter-lived check deadline
        // applies again, and if that has passed the loop stops even with the account still being
        // read.
        QDateTime deadline = checkDeadline;
        if (install_.is(OnboardingInstall::Case::installing)) {
            if (!startingUpSince_)
                startingUpSince_ = later(wipePoint, at);
            deadline = installDeadline;
        } else if (!startingUpSince_ && at >= wipePoint) {
            startingUpSince_ = at;
        }
        if (at >= deadline)
            break;
        auto polling = sleep(std::chrono::milliseconds(40));
        co_await polling;
        if (!self)
            co_return;
    }
    // Reaching a deadline also leads here, so the intro can hand over before the CLI is ready.
    if (context_.stopped || step_ != Step::intro)
        co_return;

    const QDateTime release = later(wipePoint, now());
    const double wipe =
        tunables.scaled(reduceMotion ? IntroTimeline::reducedFade : IntroTimeline::wipeDuration);
    const double resize = tunables.scaled(tunables.resizeDuration);
    // Set before the pause, so introTime can already work with a release that lies ahead. With the
    // wipe point at 3 s and checks ending at 5 s, release is 5 s; a first resize of 0.4 s moves
    // the wipe to 5.4 s.
    introReleased_ = tunables.resizeFirst ? plusSeconds(release, resize) : release;
    auto holding = pause(release);
    co_await holding;
    if (!self || context_.stopped || step_ != Step::intro)
        co_return;
    if (onGrow)
        onGrow(tunables.resizeFirst ? resize : wipe);
    auto wiping = pause(plusSeconds(*introReleased_, wipe));
    co_await wiping;
    if (!self || context_.stopped || step_ != Step::intro)
        co_return;
    // The step must change first, because prepareSignIn does nothing on any other step.
    setStep(Step::signIn);
    signIn_.prepareAccessPass();
    signIn_.prepareSignIn();
}

double OnboardingModel::introTime(const QDateTime& at) const {
    if (!introRunning_)
        return 0;
    const double scale = context_.services.tunables.timeScale;
    const double t = introStarted_.msecsTo(at) / 1000.0 * scale;
    if (t <= IntroTimeline::wipeStart)
        return t;
    if (!introReleased_)
        return IntroTimeline::wipeStart;
    // The time spent holding is cut out of the timeline. Were wipeStart 3 and the scale 2, the
    // hold would begin at 1.5 s real time; a release at 2.5 s gives a delay of 1 s, so at 3 s the
    // result is 6 - 2 = 4. The maximum keeps the picture still until a release that lies ahead.
    const QDateTime holdPoint = plusSeconds(introStarted_, IntroTimeline::wipeStart / scale);
    const double delay = std::max(0.0, holdPoint.msecsTo(*introReleased_) / 1000.0);
    return std::max(IntroTimeline::wipeStart, t - delay * scale);
}

double OnboardingModel::startingUpProgress(const QDateTime& at) {
    // After the release the last computed value is repeated, so the progress freezes where it was
    // last drawn.
    if (introReleased_)
        return startingUpHeld_;
    if (!introRunning_ || !startingUpSince_)
        return 0;
    const double elapsed = startingUpSince_->msecsTo(at) / 1000.0;
    startingUpHeld_ =
        IntroTimeline::easeInOut(elapsed / context_.services.tunables.scaled(startingUpDuration));
    return startingUpHeld_;
}

QString OnboardingModel::introStatus() const {
    if (!install_.is(OnboardingInstall::Case::installing))
        return Onboarding::waitingStatus(std::nullopt);
    return Onboarding::waitingStatus(install_.state().updating ? Onboarding::Install::update
                                                               : Onboarding::Install::fresh);
}

// ---- The CLI's readiness

void OnboardingModel::prepareCLI() {
    if (context_.stopped)
        return;
    // begin() decides whether a run may start; when it refuses, no second readiness is launched.
    if (install_.begin())
        readiness();
}

QCoro::Task<void> OnboardingModel::readiness() {
    QPointer<OnboardingModel> self(this);
    bool found = true;
    try {
        auto locating = locate(true);
        co_await locating;
    } catch (...) {
        // Any failure to locate the CLI counts as missing and leads to a fresh installation;
        // installCLI then calls ready() itself.
        found = false;
    }
    if (!self)
        co_return;
    if (!found) {
        auto installing = installCLI(false);
        co_await installing;
        co_return;
    }
    // The account is read while the CLI is probed; both end before the decision.
    auto account = signIn_.loadAccount(true);
    auto probing = probe();
    const bool usable = co_await probing;
    co_await account;
    if (!self)
        co_return;
    if (usable) {
        ready();
        co_return;
    }
    auto updating = installCLI(true);
    co_await updating;
}

QCoro::Task<bool> OnboardingModel::probe() {
    QPointer<OnboardingModel> self(this);
    try {
        auto listing = read(Command::configureList, 55);
        const QByteArray output = co_await listing;
        // Output that cannot be decoded leaves agents_ unchanged and still ends in true, so it
        // does not trigger an update.
        auto rows = Wire::decode<std::vector<Harness>>(output.toStdString());
        if (self)
            agents_.show(std::move(rows));
    } catch (const CLIError& error) {
        // Every other failure counts as usable: the later steps report their own.
        if (error.kind() == CLIError::Kind::outdated)
            co_return false;
    } catch (...) {
    }
    co_return true;
}

void OnboardingModel::ready() {
    install_.setReady();
    connectors_.beginCheck();
    // With no account loaded, the account is read again; otherwise refreshing the connectors is
    // enough.
    afterReady(!signIn_.account());
}

QCoro::Task<void> OnboardingModel::afterReady(bool readAccount) {
    QPointer<OnboardingModel> self(this);
    auto checking = readAccount ? signIn_.refreshAccount(false) : connectors_.refresh();
    // prepareSignIn refuses while the account is unread or the connectors are being checked, so it
    // has to wait for this.
    co_await checking;
    if (self)
        signIn_.prepareSignIn();
}

QCoro::Task<void> OnboardingModel::installCLI(bool updating) {
    QPointer<OnboardingModel> self(this);
    auto installing = install_.run(updating, [this] { return probe(); });
    // self is tested after the wait, since the model may be destroyed during the installation.
    if (co_await installing && self)
        ready();
}

void OnboardingModel::installInTerminal() {
    if (PolicyAccess::read().state != PolicySnapshot::State::unmanagedReady) {
        publish(Field::notice, notice_,
                QStringLiteral("Use the policy-checked in-app installer, or contact IT."));
        return;
    }
    // Recorded before the attempt, so the event is sent even if Terminal fails to open.
    record(QStringLiteral("cli_install_in_terminal"), {{QStringLiteral("surface"), "onboarding"}});
    try {
        context_.services.openTerminal(context_.services.installerCommand());
    } catch (const std::exception& error) {
        publish(Field::notice, notice_,
                QStringLiteral("Cannot open Terminal: ") + QString::fromUtf8(error.what()));
    }
}
