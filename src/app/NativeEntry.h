#pragma once

#include <QStringList>
#include <functional>
#include <sys/types.h>

// The process entry. With a mode flag it does one job and ends with an exit status; without one
// it becomes the menu-bar app. Flags count only as whole arguments, anywhere on the line.
namespace NativeEntry {

enum Status { success = 0, failure = 1, usage = 64, refused = 78 };

inline const QString refusalText = QStringLiteral(
    "Corvane setup is blocked by unavailable or invalid managed policy; existing resources were "
    "preserved.");

struct Hooks {
    uid_t realUid;
    // Runs the menu-bar app (or the managed set-up that goes on into it) and returns its status.
    std::function<int(int argc, char** argv)> application;
    // The developer previews, run inside an event loop.
    std::function<int(int argc, char** argv)> commandBarPreview;
    std::function<int(int argc, char** argv)> searchSetupPreview;
};

Hooks standardHooks();

// Tries the modes in order and returns the exit status.
int run(int argc, char** argv, const Hooks& hooks);
int main(int argc, char** argv);

} // namespace NativeEntry
