/*
 * Turns the CLI login's output into one opened sign-in link. Chunks are queued to the
 * application's thread and gathered in output_ until a link on origin_ turns up; the link then
 * waits in heldTarget_ or goes past the policy check to a hidden driver, or to the browser when
 * there is no driver or it gives up. Queued chunks, phase timers and the driver's progress and
 * fallback calls carry a copy of current_, which finish() raises, so those of an ended attempt do
 * nothing. watch() must come first, as it sets the policy and origin the later steps rely on.
 */
#include "signin/SignInSheet.h"

#include "cli/CorvaneTarget.h"
#include "cli/SignInLink.h"
#include "cli/Wire.h"
#include "platform/Clock.h"
#include "platform/Scheduler.h"
#include "policy/PolicyAccess.h"
#include "policy/PolicyDenied.h"
#include "signin/SignInLog.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

namespace {

const char* flag(bool value) {
    return value ? "true" : "false";
}

QString versionText() {
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("unknown") : version;
}

void activateApplication() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    QWindow* chosen = nullptr;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible())
            continue;
        window->raise();
        if (!chosen)
            chosen = window;
    }
    // The focused window wins over the first visible one, so a window already in use keeps the
    // focus.
    if (QWindow* focus = QGuiApplication::focusWindow())
        chosen = focus;
    if (chosen)
        chosen->requestActivate();
}

QString defaultWebOrigin() {
    const QString variable =
        CorvaneTarget::normalized(qEnvironmentVariable(qPrintable(CorvaneTarget::uiURLVariable)));
    if (!variable.isEmpty())
        return variable;
    return CorvaneTarget::origin().value_or(CorvaneTarget::production());
}

// A driver may end itself from inside its own callbacks; it is dropped once the event loop is
// back, never on its own call stack.
void dropLater(std::shared_ptr<HiddenSignIn> driver) {
    if (!driver)
        return;
    // Without an application there is no event loop to wait for, and this reference is released as
    // the function returns.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [driver = std::move(driver)]() mutable { driver.reset(); }, Qt::QueuedConnection);
}

} // namespace

SignInSheet::SignInSheet(Clock& clock, Scheduler& scheduler, Hooks hooks, QObject* parent)
    : QObject(parent), clock_(clock), scheduler_(scheduler), hooks_(std::move(hooks)) {
    // Empty hooks are filled here, so the rest of the class calls them untested. The default
    // makeHidden gives a null driver, which open() takes as a sign to use the browser.
    if (!hooks_.openURL)
        hooks_.openURL = [](const QUrl& url) {
            QDesktopServices::openUrl(url);
        };
    if (!hooks_.activate)
        hooks_.activate = activateApplication;
    if (!hooks_.makeHidden)
        hooks_.makeHidden = [](const QString&, const std::optional<QString>&,
                               std::function<void()>) {
            return std::shared_ptr<HiddenSignIn>();
        };
    if (!hooks_.recordSummary)
        hooks_.recordSummary = Telemetry::hiddenSignIn;
    if (!hooks_.webOrigin)
        hooks_.webOrigin = defaultWebOrigin;
}

SignInSheet::SignInSheet(Hooks hooks, QObject* parent)
    : SignInSheet(Clock::system(), Scheduler::mainThread(), std::move(hooks), parent) {}

SignInSheet::~SignInSheet() {
    dropLater(std::move(hidden_));
}

SignInSheet::Handler SignInSheet::watch(const SignInPreset& preset,
                                        const std::optional<QString>& searchPath, bool held,
                                        std::function<void()> onOpenBrowser,
                                        ProgressCallback onProgress) {
    const QString version = versionText();
    const QString method =
        preset.method ? SignInPreset::raw(*preset.method) : QStringLiteral("none");
    qCInfo(signInLog,
           "sign-in requested app=%s build=%s managed=%s hidden=%s hiddenFirst=%s method=%s "
           "hasEmail=%s",
           qUtf8Printable(version), qUtf8Printable(version), flag(preset.managed),
           flag(preset.runsHidden()), flag(preset.hiddenFirst), qUtf8Printable(method),
           flag(preset.email.has_value()));
    if (!preset.managed)
        return {};

    searchPath_ = searchPath;
    // begin() runs first because its finish() raises current_ and clears held_: the handler must
    // carry the new number, and a held_ set any earlier would be lost. The policy is read before
    // the origin, which may come from it.
    begin(preset, held, std::move(onOpenBrowser), std::move(onProgress));
    policy_ = PolicyAccess::read();
    held_ = held;
    origin_ = expectedOrigin();
    return handler(current_);
}

void SignInSheet::release() {
    if (!held_)
        return;
    held_ = false;
    // A held attempt showed no progress in begin(), so its first phase, and the time that phase is
    // measured from, start here.
    if (preset_.runsHidden()) {
        phaseShownAt_ = clock_.monotonic();
        report(SignInProgress::Starting);
    }
    if (heldTarget_) {
        // Copied out because open() takes a reference and may end the attempt, and finish() resets
        // heldTarget_.
        const QUrl target = *heldTarget_;
        heldTarget_.reset();
        open(target);
    }
}

void SignInSheet::finish(bool succeeded, std::function<void()> comeBack) {
    // Raised before anything else, so whatever is still queued is void at once: ending attempt 3
    // makes current_ 4, and a chunk or timer that carries 3 is dropped.
    ++current_;
    if (std::shared_ptr<HiddenSignIn> driver = std::move(hidden_)) {
        driver->stop(succeeded ? QStringLiteral("signed_in") : QStringLiteral("stopped"));
        dropLater(std::move(driver));
    }
    pendingPhase_.reset();
    phaseShownAt_.reset();
    phaseFlushScheduled_ = false;
    // Cleared before the owner hears of it, so a call back into the sheet finds it idle.
    ProgressCallback progress = std::move(onProgress_);
    onProgress_ = nullptr;
    onOpenBrowser_ = nullptr;
    if (progress)
        progress(std::nullopt);
    output_.clear();
    held_ = false;
    heldTarget_.reset();
    // Read before the reset, since it decides below whether the application comes to the front.
    const bool found = opened_;
    opened_ = false;
    if (!succeeded)
        return;
    if (found)
        hooks_.activate();
    if (comeBack)
        comeBack();
}

void SignInSheet::begin(const SignInPreset& preset, bool held, std::function<void()> onOpenBrowser,
                        ProgressCallback onProgress) {
    // Ends the earlier attempt while its own callbacks are still in place, so its owner gets the
    // closing empty phase and the new owner does not.
    finish(false);
    preset_ = preset;
    onOpenBrowser_ = std::move(onOpenBrowser);
    onProgress_ = std::move(onProgress);
    if (preset_.runsHidden() && !held) {
        phaseShownAt_ = clock_.monotonic();
        report(SignInProgress::Starting);
    }
}

void SignInSheet::consume(const QString& text) {
    if (opened_)
        return;
    // The whole output so far is searched with each chunk, as a chunk may end in the middle of the
    // link. Without an origin the text is gathered but no link is accepted.
    output_ += text;
    if (!origin_)
        return;
    const std::optional<QUrl> link = SignInLink::authorizeURL(output_, *origin_);
    if (!link)
        return;
    // Set for a held link as well, so later output can't replace it.
    opened_ = true;
    qCInfo(signInLog, "CLI printed the sign-in link");
    const QUrl target = SignInLink::target(*link, preset_);
    if (held_)
        heldTarget_ = target;
    else
        open(target);
}

void SignInSheet::open(const QUrl& target) {
    if (!policyAllows()) {
        finish(false);
        return;
    }
    if (preset_.runsHidden()) {
        const int generation = current_;
        QPointer<SignInSheet> self(this);
        std::shared_ptr<HiddenSignIn> driver =
            hooks_.makeHidden(*preset_.email, searchPath_, [self, generation, target] {
                if (self && self->current_ == generation)
                    self->fallBack(target);
            });
        if (driver) {
            driver->onProgress = [self, generation](SignInProgress phase) {
                if (self && self->current_ == generation)
                    self->show(phase, generation);
            };
            // Bound to the hook and not to the generation: finish() raises current_ before it
            // calls stop(), so a generation test here would throw away the summary that stop()
            // sends.
            driver->onSummary = [record =
                                     hooks_.recordSummary](const TelemetrySignInSummary& summary) {
                record(summary);
            };
            show(SignInProgress::Starting, current_);
            // Stored before start(), so a fallback raised while starting finds the driver and can
            // drop it; the local copy keeps it alive until start() returns.
            hidden_ = driver;
            driver->start(target);
            return;
        }
    }
    openInBrowser(target);
}

void SignInSheet::openInBrowser(const QUrl& target) {
    if (!policyAllows()) {
        finish(false);
        return;
    }
    qCInfo(signInLog, "opening sign-in in default browser");
    // A copy is called, since the callback may call finish() and so empty onOpenBrowser_ while it
    // runs. report() copies onProgress_ for the same reason.
    if (std::function<void()> call = onOpenBrowser_)
        call();
    hooks_.openURL(target);
}

// The attempt goes on in the browser: current_ and opened_ stay as they are, so a successful login
// still brings the application forward. Clearing the pending phase leaves a flush already
// scheduled with nothing to show.
void SignInSheet::fallBack(const QUrl& target) {
    dropLater(std::move(hidden_));
    pendingPhase_.reset();
    report(std::nullopt);
    openInBrowser(target);
}

// Keeps the newest phase and shows it once the current one has had its time. If the minimum were
// 1000 ms, with one phase shown at 0, a second arriving at 200 and a third at 500, the second
// would set an 800 ms timer, the third would replace it in pendingPhase_, and the timer would show
// the third at 1000.
void SignInSheet::show(SignInProgress phase, int generation) {
    pendingPhase_ = phase;
    if (phaseShownAt_) {
        // Rounded up, so the timer doesn't fire a fraction of a millisecond before the minimum is
        // reached.
        const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(
            SignInProgress::minimumDisplay - (clock_.monotonic() - *phaseShownAt_));
        if (remaining.count() > 0) {
            if (phaseFlushScheduled_)
                return;
            phaseFlushScheduled_ = true;
            QPointer<SignInSheet> self(this);
            scheduler_.after(remaining, [self, generation] {
                // phaseFlushScheduled_ is left alone here: finish() has cleared it, and by now it
                // may belong to a newer attempt's timer.
                if (!self || self->current_ != generation)
                    return;
                self->phaseFlushScheduled_ = false;
                self->flushPhase();
            });
            return;
        }
    }
    flushPhase();
}

void SignInSheet::flushPhase() {
    if (!pendingPhase_)
        return;
    const SignInProgress phase = *pendingPhase_;
    pendingPhase_.reset();
    phaseShownAt_ = clock_.monotonic();
    report(phase);
}

SignInSheet::Handler SignInSheet::handler(int generation) {
    QPointer<SignInSheet> self(this);
    // The closure may run on another thread, so it touches nothing of the sheet; self is tested
    // and followed in the queued call, on the application's thread.
    return [self, generation](const QString& chunk) {
        // Queued even on the main thread, so chunks reach the sheet in the order they came.
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        QMetaObject::invokeMethod(
            app,
            [self, generation, chunk] {
                // Output of an attempt that has ended never feeds a later one.
                if (self && self->current_ == generation)
                    self->consume(chunk);
            },
            Qt::QueuedConnection);
    };
}

bool SignInSheet::policyAllows() const {
    if (!policy_)
        return false;
    try {
        PolicyAccess::require(PolicyAccess::Operation::configure(), policy_);
        return true;
    } catch (const PolicyDenied&) {
        return false;
    }
}

void SignInSheet::report(std::optional<SignInProgress> phase) {
    if (ProgressCallback call = onProgress_)
        call(phase);
}

// A managed value settles the matter even when originURL() can make nothing of it: the empty
// result is returned, with no second try at the webOrigin hook.
std::optional<QUrl> SignInSheet::expectedOrigin() const {
    // Under a managed policy the CLI talks only to the policy's deployment.
    if (policy_ && policy_->policy)
        if (auto managed = policy_->policy->value(QStringLiteral("UIBaseURL")))
            return Wire::originURL(*managed);
    return Wire::originURL(CorvaneTarget::normalized(hooks_.webOrigin()));
}
