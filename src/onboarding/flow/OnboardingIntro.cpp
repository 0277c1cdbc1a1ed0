/*
 * Times the intro with two moments on the real clock, started_ and released_. begin() stamps the
 * start, hold() polls until the install has settled and the account is read or a cap passes, then
 * sets released_ and signals the window's growth and the end. Meanwhile time() and
 * startingUpProgress() turn any moment into a place in the animation from the same fields.
 * firstFrameShown() can move started_ while hold() is already polling, so the wipe point is worked
 * out from the field and not from a copy.
 */
#include "onboarding/flow/OnboardingIntro.h"

#include "onboarding/Onboarding.h"
#include "onboarding/flow/OnboardingInstall.h"
#include "onboarding/flow/OnboardingSignIn.h"
#include "onboarding/window/IntroTimeline.h"

#include <QPointer>
#include <algorithm>

namespace {

QDateTime later(const QDateTime& a, const QDateTime& b) {
    return a < b ? b : a;
}

// Fractions of a millisecond are cut off: 1.2345 seconds adds 1234 ms.
QDateTime plusSeconds(const QDateTime& date, double seconds) {
    return date.addMSecs(qint64(seconds * 1000));
}

} // namespace

OnboardingIntro::OnboardingIntro(OnboardingContext& context, const OnboardingInstall& install,
                                 const OnboardingSignIn& signIn, QObject* parent)
    : QObject(parent), context_(context), install_(install), signIn_(signIn),
      started_(context.now()) {}

// Must come before hold(), which copies started_ and reduceMotion_ as it is entered.
void OnboardingIntro::begin(bool reduceMotion) {
    started_ = context_.now();
    running_ = true;
    framed_ = false;
    released_.reset();
    startingUpSince_.reset();
    reduceMotion_ = reduceMotion;
}

void OnboardingIntro::firstFrameShown() {
    // Once released_ is set, moving started_ would shift the hold that time() subtracts, so a late
    // first frame changes nothing.
    if (!running_ || framed_ || released_)
        return;
    framed_ = true;
    started_ = context_.now();
}

QCoro::Task<void> OnboardingIntro::hold() {
    QPointer<OnboardingIntro> self(this);
    // The caps count from this copy, so a first frame that restarts the clock does not extend
    // them.
    const QDateTime started = started_;
    const bool reduceMotion = reduceMotion_;
    const Tunables tunables = context_.services.tunables;
    // Read anew each time: the first frame restarts the clock.
    const auto wipePointNow = [this, tunables] {
        return plusSeconds(started_, tunables.scaled(IntroTimeline::wipeStart));
    };
    // The caps and the poll are real time, never scaled.
    const QDateTime checkDeadline = plusSeconds(started, checkCap);
    const QDateTime installDeadline = plusSeconds(started, installCap);
    while (!context_.stopped) {
        if (!signIn_.checkingAccount() && install_.settled())
            break;
        const QDateTime at = context_.now();
        const QDateTime wipePoint = wipePointNow();
        // The cap is chosen again on each pass. An install that ends at 60 s with the account
        // still being read falls back to the 45 s cap, and the loop ends at once.
        QDateTime deadline = checkDeadline;
        if (install_.is(OnboardingInstall::Case::installing)) {
            // The bar never counts from before the wipe point: an install seen earlier sets a
            // start that is still to come.
            if (!startingUpSince_)
                startingUpSince_ = later(wipePoint, at);
            deadline = installDeadline;
        } else if (!startingUpSince_ && at >= wipePoint) {
            startingUpSince_ = at;
        }
        if (at >= deadline)
            break;
        auto polling = context_.sleep(std::chrono::milliseconds(40));
        co_await polling;
        // The object may have been destroyed during the sleep, so this is tested before any member
        // is read again.
        if (!self)
            co_return;
    }
    if (context_.stopped || !showing())
        co_return;

    // When all settles early, the release still waits for the wipe point and the opening plays in
    // full.
    const QDateTime release = later(wipePointNow(), context_.now());
    const double wipe =
        tunables.scaled(reduceMotion ? IntroTimeline::reducedFade : IntroTimeline::wipeDuration);
    const double resize = tunables.scaled(tunables.resizeDuration);
    // With resizeFirst the window grows first and the wipe starts once that is over; otherwise
    // both start at the release and last equally long.
    released_ = tunables.resizeFirst ? plusSeconds(release, resize) : release;
    auto holding = pause(release);
    co_await holding;
    if (!self || context_.stopped || !showing())
        co_return;
    emit growing(tunables.resizeFirst ? resize : wipe);
    auto wiping = pause(plusSeconds(*released_, wipe));
    co_await wiping;
    if (!self || context_.stopped || !showing())
        co_return;
    emit ended();
}

void OnboardingIntro::pose(const QDateTime& now, double seconds, bool released,
                           std::optional<double> waiting) {
    running_ = true;
    // The window has drawn: the moment chosen stands, and a first frame does not restart it.
    framed_ = true;
    started_ = now.addMSecs(-qint64(seconds * 1000));
    // A release at the start itself comes before the hold point, so time() finds a delay of 0 and
    // runs straight through the wipe.
    released_ = released ? std::optional<QDateTime>(started_) : std::nullopt;
    startingUpSince_ =
        waiting ? std::optional<QDateTime>(now.addMSecs(-qint64(*waiting * 1000))) : std::nullopt;
}

QCoro::Task<void> OnboardingIntro::pause(QDateTime until) {
    const qint64 wait = context_.now().msecsTo(until);
    // A moment already reached needs no sleep; a negative wait is never passed on.
    if (wait <= 0)
        co_return;
    auto sleeping = context_.sleep(std::chrono::milliseconds(wait));
    co_await sleeping;
}

double OnboardingIntro::time(const QDateTime& at) const {
    // The frames drawn before the window's first is shown show the intro at its start; an intro
    // released without a frame runs from its start.
    if (!running_ || (!framed_ && !released_))
        return 0;
    const double scale = context_.services.tunables.timeScale;
    const double t = started_.msecsTo(at) / 1000.0 * scale;
    if (t <= IntroTimeline::wipeStart)
        return t;
    if (!released_)
        return IntroTimeline::wipeStart;
    const QDateTime holdPoint = plusSeconds(started_, IntroTimeline::wipeStart / scale);
    // The time spent holding is taken out, so the timeline goes on from the wipe point. At scale
    // 1, with the release 4 s after the hold point, a frame 5 s after it shows wipeStart + 1.
    const double delay = std::max(0.0, holdPoint.msecsTo(*released_) / 1000.0);
    // While released_ is still ahead, as during a resize that goes first, the difference falls
    // below wipeStart, and the maximum keeps the picture held.
    return std::max(IntroTimeline::wipeStart, t - delay * scale);
}

double OnboardingIntro::startingUpProgress(const QDateTime& at) {
    if (released_)
        return startingUpHeld_;
    if (!running_ || !startingUpSince_)
        return 0;
    const double elapsed = startingUpSince_->msecsTo(at) / 1000.0;
    // Stored on each call because after the release the last value computed here is what is
    // returned.
    startingUpHeld_ =
        IntroTimeline::easeInOut(elapsed / context_.services.tunables.scaled(startingUpDuration));
    return startingUpHeld_;
}

QString OnboardingIntro::status() const {
    if (!install_.is(OnboardingInstall::Case::installing))
        return Onboarding::waitingStatus(std::nullopt);
    return Onboarding::waitingStatus(install_.state().updating ? Onboarding::Install::update
                                                               : Onboarding::Install::fresh);
}
