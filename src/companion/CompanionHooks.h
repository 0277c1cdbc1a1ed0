#pragma once

#include "cli/WorkloadDetail.h"
#include "policy/PolicySnapshot.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>
#include <vector>

// What the model's commands reach outside the model: the login item, the application delegate,
// the browser, a terminal and the harness action queue. The app shell sets them; an unset hook
// does nothing (and reads as "off"), so the model and its tests run without the shell.
struct CompanionHooks {
    enum class LoginOutcome { enabled, requiresApproval };

    // The login item (its state is read through CompanionServices::loginEnabled); enableLogin
    // and disableLogin throw std::exception on failure.
    std::function<LoginOutcome()> enableLogin;
    std::function<void()> disableLogin;
    std::function<void()> openLoginSettings;

    // The application delegate (a weak reference: nothing happens while there is none).
    std::function<void()> closeMenus;
    std::function<void(bool afterBackgroundAgent)> quit;
    std::function<void()> editConnectors;
    std::function<void()> resetOnboarding;
    // The workload editor, for a new workload of the harness or for the one given.
    std::function<void(const QString& harness, const std::optional<WorkloadDetail>& editing)>
        editWorkload;

    // Opens a web origin in the default browser.
    std::function<void(const QUrl&)> openURL;
    // Opens a shell script in the default terminal; throws std::exception when it cannot.
    // Unset: the sessions' terminal launcher.
    std::function<void(const QString& script)> openTerminal;

    // The managed policy, read fresh at each call. Unset: PolicyAccess::read().
    std::function<PolicySnapshot()> readPolicy;
    // The in-app installer's shell command. Unset: CLIInstaller::command().
    std::function<QString()> installerCommand;
    // The built-in origin of the web app. Unset: the production deployment.
    std::function<QString()> webOrigin;

    // Level-change feedback.
    std::function<void()> haptic;
    // Makes a change the panel shows with the panel's spring (at once when the desktop asks for
    // less motion). Unset: at once.
    std::function<void(const std::function<void()>& change)> animate;
};
