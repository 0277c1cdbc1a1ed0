#pragma once

#include <QString>
#include <functional>

// Where a copy runs from: a download or removable place is offered a move into ~/Applications.
namespace LaunchLocation {

bool needsMove(const QString& path, const QString& home);

} // namespace LaunchLocation

// The move offer at launch of an unmanaged install.
namespace MoveToApplications {

struct Hooks {
    // Asks "Move to Applications" (true) or "Not Now" (false).
    std::function<bool(const QString& message, const QString& informative)> ask;
    std::function<void(const QString& message, const QString& informative)> alert;
    // Starts the copy at the path as a new process; false when it could not be started.
    std::function<bool(const QString& path)> start;
    std::function<void()> terminate;
};

inline const QString declinedKey = QStringLiteral("declinedMoveToApplications");

// Runs the offer for the executable at `current`. True only when the copy is in place and was
// started: the caller stops its launch, this process is about to end. `release` runs once the
// copy is in place and before it starts, so the new copy can take the single-instance lock.
bool offer(const QString& current, const QString& home, const std::function<void()>& release,
           const Hooks& hooks);

} // namespace MoveToApplications
