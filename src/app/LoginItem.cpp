/*
 * Turns opening at login on and off through two mechanisms: the autostart item, and LoginService
 * as the fallback when that item cannot be enabled. enable() and disable() first obtain a policy
 * snapshot and pass it to their later checks, so one change is held to one policy throughout. A
 * managed policy makes them strict: enabling never falls back, and an item that stays in the wrong
 * state is an error. reconcilePolicy() maps the policy's choice onto these two, and follow() moves
 * existing items to another executable.
 */
#include "app/LoginItem.h"

#include "app/AutostartService.h"
#include "app/LoginError.h"
#include "app/LoginService.h"
#include "platform/UserDefaults.h"
#include "policy/PolicyAccess.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace LoginItem {

namespace {

using Operation = PolicyAccess::Operation;
using AutostartService::Status;

bool managed(const PolicySnapshot& snapshot) {
    return snapshot.state == PolicySnapshot::State::managedReady;
}

} // namespace

// choose(true, false) gives appService; a missing service or an earlier failure gives launchAgent.
LoginMechanism choose(bool appServiceAvailable, bool appServiceFailed) {
    return !appServiceAvailable || appServiceFailed ? LoginMechanism::launchAgent
                                                    : LoginMechanism::appService;
}

// Availability is fixed to true, so the saved fallback key alone decides; an unset key counts as
// no failure.
LoginMechanism mechanism() {
    return choose(true, UserDefaults::standard().boolValue(fallbackKey).value_or(false));
}

bool enabled() {
    if (AutostartService::status() == Status::enabled)
        return true;
    // LoginService is asked only while the fallback is in force.
    if (mechanism() == LoginMechanism::launchAgent)
        return LoginService::enabled();
    return false;
}

// An item awaiting approval counts as requested, although enabled() is false for it.
bool userLoginRequested() {
    return enabled() || AutostartService::status() == Status::requiresApproval;
}

Outcome enable(const std::optional<PolicySnapshot>& expectedPolicy) {
    const PolicySnapshot snapshot = PolicyAccess::require(Operation::login(true), expectedPolicy);
    if (managed(snapshot)) {
        if (enabled()) {
            PolicyAccess::require(Operation::login(true), snapshot);
            return Outcome::enabled;
        }
        // An item already awaiting approval is not registered again; the switch below reports it.
        if (AutostartService::status() != Status::requiresApproval)
            AutostartService::registerItem();
        PolicyAccess::require(Operation::login(true), snapshot);
        switch (AutostartService::status()) {
        case Status::enabled:
            return Outcome::enabled;
        case Status::requiresApproval:
            return Outcome::requiresApproval;
        default:
            throw LoginError(QStringLiteral(
                "The desktop did not enable Pelm Corvane's login item. Check Startup Applications "
                "and retry."));
        }
    }
    if (mechanism() == LoginMechanism::appService) {
        try {
            // A LoginError is dropped because the status read next decides the outcome.
            AutostartService::registerItem();
        } catch (const LoginError&) {
        }
        switch (AutostartService::status()) {
        case Status::requiresApproval:
            return Outcome::requiresApproval;
        case Status::enabled:
            return Outcome::enabled;
        default:
            // Remembered so that mechanism() picks launchAgent from now on; without it enabled()
            // would not see the LoginService item made below.
            UserDefaults::standard().setBool(fallbackKey, true);
        }
    }
    LoginService::enable(snapshot);
    return Outcome::enabled;
}

void disable(const std::optional<PolicySnapshot>& expectedPolicy) {
    const PolicySnapshot snapshot = PolicyAccess::require(Operation::login(false), expectedPolicy);
    if (AutostartService::registered(AutostartService::status())) {
        try {
            AutostartService::unregisterItem();
        } catch (const LoginError&) {
            // Without a managed policy the failure is passed over, so the LoginService item is
            // still removed.
            if (managed(snapshot))
                throw;
        }
    }
    PolicyAccess::require(Operation::login(false), snapshot);
    // Runs whichever mechanism is chosen, so an item left by the other one goes too.
    LoginService::disable(false, snapshot);
    PolicyAccess::require(Operation::login(false), snapshot);
    if (managed(snapshot) &&
        (AutostartService::registered(AutostartService::status()) || LoginService::enabled()))
        throw LoginError(QStringLiteral(
            "Pelm Corvane's login item is still enabled. Check Startup Applications and retry."));
}

std::optional<Outcome> reconcilePolicy(const PolicySnapshot& expected) {
    PolicyAccess::require(Operation::configure(), expected);
    if (!managed(expected) || !expected.policy)
        throw PolicyDenied();
    // A missing value reads as "user". That, like any word other than enabled or disabled, changes
    // nothing and only reports a pending approval.
    const QString choice =
        expected.policy->value(QStringLiteral("AppLaunchAtLogin")).value_or(QStringLiteral("user"));
    if (choice == QLatin1String("enabled")) {
        const Outcome outcome = enable(expected);
        PolicyAccess::require(Operation::login(true), expected);
        return outcome;
    }
    if (choice == QLatin1String("disabled")) {
        disable(expected);
        return std::nullopt;
    }
    if (AutostartService::status() == Status::requiresApproval)
        return Outcome::requiresApproval;
    return std::nullopt;
}

void follow(const QString& executable) {
    const LoginSetup current = LoginSetup::current();
    LoginSetup moved = current;
    moved.executable = executable;
    try {
        // Each item is looked up under the current setup and rewritten under the moved one, so
        // login that was off stays off. Both steps share one try: if the first throws, the second
        // is skipped, and neither of the two caught errors reaches the caller.
        if (AutostartService::status(current) == Status::enabled)
            AutostartService::registerItem(moved);
        if (LoginService::enabled(current)) {
            LoginService::disable(false, std::nullopt, current);
            LoginService::enable(std::nullopt, moved);
        }
    } catch (const LoginError&) {
    } catch (const PolicyDenied&) {
    }
}

void openSystemSettings() {
    const QString folder = QFileInfo(LoginSetup::current().autostartFile).absolutePath();
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

} // namespace LoginItem
