/*
 * Fills the two sets of callbacks through which the model reaches the desktop. Those that need the
 * delegate look up MenuController::shared() when they run, not when they are built, so both sets
 * can be made before it exists; while it is null they do nothing.
 */
#include "app/CompanionWiring.h"

#include "app/LoginItem.h"
#include "app/MenuController.h"

#include <QDesktopServices>

namespace CompanionWiring {

CompanionServices services() {
    CompanionServices services;
    services.loginEnabled = [] {
        return LoginItem::enabled();
    };
    services.openSearchSetup = [] {
        if (auto* delegate = MenuController::shared())
            delegate->setUpSearch();
    };
    return services;
}

CompanionHooks hooks() {
    CompanionHooks hooks;
    // No expected policy is passed, so the change is not tied to a snapshot the caller saw.
    // Whatever is not requiresApproval is reported as enabled; a failure arrives as an exception,
    // which is not caught here.
    hooks.enableLogin = [] {
        return LoginItem::enable(std::nullopt) == LoginItem::Outcome::requiresApproval
                   ? CompanionHooks::LoginOutcome::requiresApproval
                   : CompanionHooks::LoginOutcome::enabled;
    };
    hooks.disableLogin = [] {
        LoginItem::disable(std::nullopt);
    };
    hooks.openLoginSettings = [] {
        LoginItem::openSystemSettings();
    };
    hooks.closeMenus = [] {
        if (auto* delegate = MenuController::shared())
            delegate->closeAll();
    };
    hooks.quit = [](bool afterBackgroundAgent) {
        if (auto* delegate = MenuController::shared())
            delegate->quit(afterBackgroundAgent);
    };
    hooks.editConnectors = [] {
        if (auto* delegate = MenuController::shared())
            delegate->editConnectors();
    };
    hooks.editWorkload = [](const QString& harness, const std::optional<WorkloadDetail>& editing) {
        if (auto* delegate = MenuController::shared())
            delegate->editWorkload(harness, editing);
    };
    hooks.resetOnboarding = [] {
        if (auto* delegate = MenuController::shared())
            delegate->resetOnboarding();
    };
    hooks.openURL = [](const QUrl& url) {
        QDesktopServices::openUrl(url);
    };
    return hooks;
}

} // namespace CompanionWiring
