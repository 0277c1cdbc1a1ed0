/*
 * Asks apps to quit, then polls about every 100 ms until they are gone, the user cancels or the
 * flow stops. The two methods at the end only leave requests in flags; the polling coroutine acts
 * on them at its next turn. It returns the apps that were asked, possibly an empty list, while
 * nullopt means the setup must not go ahead.
 */
#include "onboarding/OnboardingModel.h"
#include "sessions/DesktopApps.h"

#include <QPointer>

// The desktop apps whose agents a setup changes are asked to quit and watched until they are
// gone; the user may force an app that hangs, or give up (the apps then come back).

namespace {

constexpr qint64 stallAfterMs = 2000;
constexpr qint64 windowlessLimitMs = 5000;

} // namespace

QCoro::Task<std::optional<QStringList>> OnboardingModel::quitBeforeSetup(QStringList names) {
    // The model can be destroyed while this coroutine is suspended, so self is checked after each
    // wait in the loop before a member is touched.
    QPointer<OnboardingModel> self(this);
    const std::shared_ptr<DesktopApps> apps = context_.services.desktopApps;
    const QStringList asked = apps->requestQuit(names);
    const QDateTime deadline = now().addMSecs(stallAfterMs);
    // Both flags are cleared for each wait, so a request left from an earlier one cannot end or
    // force this one.
    forceQuitRequested_ = false;
    quitCancelled_ = false;
    // When each app was first seen running without a window; never renewed.
    std::map<QString, QDateTime> windowless;
    while (!context_.stopped && !quitCancelled_) {
        QStringList running;
        for (const QString& name : asked)
            if (apps->isRunning(name))
                running.append(name);
        publish(Field::quittingApps, quittingApps_, running);
        if (running.isEmpty())
            break;
        const QDateTime at = now();
        for (const QString& name : running)
            if (!windowless.count(name) && !apps->showsWindow(name))
                windowless[name] = at;
        bool stalled = false;
        if (at >= deadline)
            for (const QString& name : running) {
                const auto seen = windowless.find(name);
                // From 2000 ms on, an app that has shown a window at every look counts as stalled
                // at once. One first seen windowless at 300 ms gets until 5300 ms, since it may
                // still be closing down.
                if (seen == windowless.end() || seen->second.msecsTo(at) > windowlessLimitMs)
                    stalled = true;
            }
        publish(Field::quitStalled, quitStalled_, stalled);
        if (forceQuitRequested_) {
            // Cleared before the awaits, so a request made while apps are being forced is kept for
            // the next turn.
            forceQuitRequested_ = false;
            for (const QString& name : running) {
                auto forcing = apps->forceQuit(name);
                co_await forcing;
                if (!self)
                    co_return std::nullopt;
            }
            publish(Field::forcingQuit, forcingQuit_, false);
        } else {
            auto polling = sleep(std::chrono::milliseconds(100));
            co_await polling;
            if (!self)
                co_return std::nullopt;
        }
    }
    publish(Field::quittingApps, quittingApps_, QStringList{});
    publish(Field::quitStalled, quitStalled_, false);
    publish(Field::forcingQuit, forcingQuit_, false);
    // Cancelling wins even if the last app has quit during the final sleep, because the loop tests
    // the flag before looking at the apps again. No member is used after the reopening, so self
    // needs no check there.
    if (quitCancelled_ || context_.stopped) {
        auto reopening = reopen(asked);
        co_await reopening;
        co_return std::nullopt;
    }
    co_return asked;
}

void OnboardingModel::forceQuitApps() {
    forceQuitRequested_ = true;
    // Published at once, ahead of the next poll, so the window can show that the request was
    // taken.
    publish(Field::forcingQuit, forcingQuit_, true);
}

void OnboardingModel::cancelQuit() {
    quitCancelled_ = true;
}
