#pragma once

#include "policy/PolicySnapshot.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The first-run gate and its steps.
namespace Onboarding {

inline constexpr int version = 2;
inline const QString completedKey = QStringLiteral("onboardingCompletedVersion");
inline const QString launchArgument = QStringLiteral("--onboarding");
inline constexpr double idleUpdateDelay = 60;

enum class Install { fresh, update };

enum class Step { intro = 0, signIn = 1, harnesses = 2, connectors = 3, menuBar = 4, finish = 5 };
inline constexpr int countedSteps = 4;

std::optional<Step> step(int raw);
double progress(Step step);
std::optional<QString> spokenPosition(Step step);

bool isCompleted(qint64 storedVersion);
bool shouldShow(bool completed, bool forced, bool automatically = true);
bool blocksUpdate(bool inFlight, const QDateTime& lastInteraction, const QDateTime& now,
                  double idleDelay = idleUpdateDelay);
QString waitingStatus(std::optional<Install> installing);
// Stores this build's version as the finished onboarding (at the end of onboarding).
void storeCompleted();

} // namespace Onboarding

// What a launch under the managed policy presents.
namespace ManagedBootstrap {

enum class Presentation { unavailable, onboarding, menuBar, silent };

Presentation presentation(const PolicySnapshot& policy, bool completed, bool userLoginRequested);

} // namespace ManagedBootstrap
