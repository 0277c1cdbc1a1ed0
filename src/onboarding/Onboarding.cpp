/*
 * Answers the first-run questions from the values passed in: which step a number means, whether
 * the onboarding shows, whether an update must wait, and what a managed launch presents. No state
 * is kept here; storeCompleted alone has a side effect, writing the number that isCompleted can
 * judge.
 */
#include "onboarding/Onboarding.h"

#include "platform/UserDefaults.h"

namespace Onboarding {

std::optional<Step> step(int raw) {
    if (raw < 0 || raw > 5)
        return std::nullopt;
    return static_cast<Step>(raw);
}

double progress(Step step) {
    switch (step) {
    case Step::intro:
        return 0;
    case Step::signIn:
        return 0.25;
    case Step::harnesses:
        return 0.5;
    case Step::connectors:
        return 0.75;
    case Step::menuBar:
    case Step::finish:
        return 1;
    }
    return 0;
}

// The intro (0) and the finish (5) have no spoken position; signIn gives "Step 1 of 4".
std::optional<QString> spokenPosition(Step step) {
    const int raw = static_cast<int>(step);
    if (raw < 1 || raw > countedSteps)
        return std::nullopt;
    return QStringLiteral("Step %1 of %2").arg(raw).arg(countedSteps);
}

// The bound is a literal apart from version: a stored 1 does not count, the 2 of storeCompleted
// does.
bool isCompleted(qint64 storedVersion) {
    return storedVersion > 1;
}

bool shouldShow(bool completed, bool forced, bool automatically) {
    return forced || (automatically && !completed);
}

bool blocksUpdate(bool inFlight, const QDateTime& lastInteraction, const QDateTime& now,
                  double idleDelay) {
    if (inFlight)
        return true;
    // With a delay of 60, 59,999 ms still blocks and 60,000 ms does not; an interaction later than
    // now blocks too.
    return lastInteraction.msecsTo(now) < static_cast<qint64>(idleDelay * 1000);
}

QString waitingStatus(std::optional<Install> installing) {
    if (!installing)
        return QStringLiteral("Checking sign-in\u2026");
    return *installing == Install::fresh ? QStringLiteral("Installing CLI\u2026")
                                         : QStringLiteral("Updating CLI\u2026");
}

void storeCompleted() {
    UserDefaults::standard().setInteger(completedKey, version);
}

} // namespace Onboarding

namespace ManagedBootstrap {

Presentation presentation(const PolicySnapshot& snapshot, bool completed, bool userLoginRequested) {
    if (!snapshot.ready())
        return Presentation::unavailable;
    const auto& policy = snapshot.policy;
    if ((!policy || policy->showOnboardingAutomatically) && !completed)
        return Presentation::onboarding;
    // A policy without this value counts as "enabled"; with no policy the user's own request
    // decides.
    const QString choice =
        policy
            ? policy->value(QStringLiteral("AppLaunchAtLogin")).value_or(QStringLiteral("enabled"))
            : QStringLiteral("user");
    if (choice == QLatin1String("enabled"))
        return Presentation::menuBar;
    if (choice == QLatin1String("disabled"))
        return Presentation::silent;
    return userLoginRequested ? Presentation::menuBar : Presentation::silent;
}

} // namespace ManagedBootstrap
