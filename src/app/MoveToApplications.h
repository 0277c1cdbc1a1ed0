#pragma once

#include <QString>
#include <functional>

// Where a copy runs from: one in a download or removable place (~/Downloads, ~/Desktop,
// ~/Documents, /media, /run/media, /tmp) is offered the move into the user's prefix.
namespace LaunchLocation {

bool needsMove(const QString& path, const QString& home);

} // namespace LaunchLocation

// The move offer at launch of an unmanaged install: on this desktop it installs the running copy
// into ~/.local (InstallLayout::user), as `cmake --install` would, and starts the installed copy.
namespace MoveToApplications {

struct Hooks {
    // Asks "Install" (true) or "Not Now" (false).
    std::function<bool(const QString& message, const QString& informative)> ask;
    std::function<void(const QString& message, const QString& informative)> alert;
    // Starts the copy at the path as a new process; false when it could not be started.
    std::function<bool(const QString& path)> start;
    std::function<void()> terminate;
};

inline const QString declinedKey = QStringLiteral("declinedMoveToApplications");
inline const QString installButton = QStringLiteral("Install");
inline const QString notNowButton = QStringLiteral("Not Now");

// Runs the offer for the executable at `current`. True only when the copy is in place and was
// started: the caller stops its launch, this process is about to end. `release` runs once the
// copy is in place and before it starts, so the new copy can take the single-instance lock.
bool offer(const QString& current, const QString& home, const std::function<void()>& release,
           const Hooks& hooks);

} // namespace MoveToApplications
