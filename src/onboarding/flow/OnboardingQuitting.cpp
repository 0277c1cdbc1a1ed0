/*
 * Asks desktop apps to quit and polls until they are gone, publishing which still run and whether
 * they stall. quit() owns the loop; force() and cancel() only set flags that it picks up on its
 * next pass. Giving up or stopping the flow ends in reopen() for the apps that were asked.
 */
#include "onboarding/flow/OnboardingQuitting.h"

#include "sessions/DesktopApps.h"

#include <QPointer>
#include <map>

namespace {

constexpr qint64 stallAfterMs = 2000;
constexpr qint64 windowlessLimitMs = 5000;

} // namespace

OnboardingQuitting::OnboardingQuitting(OnboardingContext& context, QObject* parent)
    : QObject(parent), context_(context) {}

QCoro::Task<std::optional<QStringList>> OnboardingQuitting::quit(QStringList names) {
    QPointer<OnboardingQuitting> self(this);
    const std::shared_ptr<DesktopApps> desktop = context_.services.desktopApps;
    const QStringList asked = desktop->requestQuit(names);
    const QDateTime deadline = context_.now().addMSecs(stallAfterMs);
    forceRequested_ = false;
    cancelled_ = false;
    // When each app was first seen running without a window; never renewed.
    std::map<QString, QDateTime> windowless;
    while (!context_.stopped && !cancelled_) {
        QStringList running;
        // Only the names requestQuit() returned are watched. If it returned none, the first pass
        // ends the loop and the result is an empty list, not nullopt.
        for (const QString& name : asked)
            if (desktop->isRunning(name))
                running.append(name);
        publish(*this, Field::apps, apps_, running);
        if (running.isEmpty())
            break;
        const QDateTime at = context_.now();
        for (const QString& name : running)
            if (!windowless.count(name) && !desktop->showsWindow(name))
                windowless[name] = at;
        bool stalling = false;
        if (at >= deadline)
            for (const QString& name : running) {
                const auto seen = windowless.find(name);
                // An app that has shown a window at every look stalls once 2 s have passed. One
                // first seen without a window at 1 s gets 5 s from then, so it stalls just after 6
                // s, even if a window came back meanwhile.
                if (seen == windowless.end() || seen->second.msecsTo(at) > windowlessLimitMs)
                    stalling = true;
            }
        publish(*this, Field::stalled, stalled_, stalling);
        if (forceRequested_) {
            // Cleared before the awaits, so that a force() arriving during them is served by
            // another pass. This branch does not sleep: the next pass looks at once at what still
            // runs.
            forceRequested_ = false;
            for (const QString& name : running) {
                auto forcingQuit = desktop->forceQuit(name);
                co_await forcingQuit;
                if (!self)
                    co_return std::nullopt;
            }
            publish(*this, Field::forcing, forcing_, false);
        } else {
            auto polling = context_.sleep(std::chrono::milliseconds(100));
            co_await polling;
            if (!self)
                co_return std::nullopt;
        }
    }
    publish(*this, Field::apps, apps_, QStringList{});
    publish(*this, Field::stalled, stalled_, false);
    publish(*this, Field::forcing, forcing_, false);
    // Tested after the loop, so a cancel() counts even when the last app quit during the same
    // sleep.
    if (cancelled_ || context_.stopped) {
        auto reopening = reopen(asked);
        co_await reopening;
        co_return std::nullopt;
    }
    co_return asked;
}

void OnboardingQuitting::force() {
    forceRequested_ = true;
    publish(*this, Field::forcing, forcing_, true);
}

void OnboardingQuitting::cancel() {
    cancelled_ = true;
}

// The desktop is held in a local, so nothing of this object is read after the first await.
QCoro::Task<QStringList> OnboardingQuitting::reopen(QStringList names) {
    QStringList failed;
    const std::shared_ptr<DesktopApps> desktop = context_.services.desktopApps;
    for (const QString& name : names) {
        auto reopening = desktop->reopen(name);
        if (!co_await reopening)
            failed.append(name);
    }
    co_return failed;
}
