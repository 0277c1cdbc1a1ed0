/*
 * Connects the menu controller's onboarding hooks to a single onboarding window. The two
 * presenting hooks share one path, which brings an open window forward or builds a controller with
 * callbacks into the menu bar, the login item and the shared menu controller; the other hooks act
 * on the held controller and do nothing without one. The callbacks capture a reference to the
 * caller's menu bar pointer, not the bar itself, so they follow a bar that is created or replaced
 * later, and that pointer must outlive them.
 */
#include "app/OnboardingWiring.h"

#include "app/LoginItem.h"
#include "app/MenuBar.h"
#include "app/OnboardingController.h"
#include "onboarding/OnboardingModel.h"
#include "onboarding/login/LoginPrompt.h"
#include "platform/StatusItem.h"
#include "platform/StatusStrip.h"
#include "policy/PolicyAccess.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace OnboardingWiring {

namespace {

// The QPointer turns null by itself when the controller is destroyed, so the hooks never reach a
// deleted window. It is returned by reference because present and the drop hook assign to it.
QPointer<OnboardingController>& held() {
    static QPointer<OnboardingController> controller;
    return controller;
}

OnboardingServices services() {
    OnboardingServices s;
    s.enableBackgroundAgent = [](std::function<QCoro::Task<ResolvedCLI>()> locate) {
        // Without a shared menu controller the request is dropped and `locate` is never run.
        if (auto* delegate = MenuController::shared())
            delegate->enableBackgroundAgent(std::move(locate));
    };
    s.enableLoginItem = [] {
        return LoginItem::enable(std::nullopt) == LoginItem::Outcome::requiresApproval
                   ? OnboardingServices::LoginOutcome::requiresApproval
                   : OnboardingServices::LoginOutcome::enabled;
    };
    s.openLoginSettings = [] {
        LoginItem::openSystemSettings();
    };
    return s;
}

// The status item's frame: the strip's own window, or the point a tray last reported.
std::optional<QRect> itemFrame(const std::unique_ptr<MenuBar>& bar) {
    if (!bar || !bar->item())
        return std::nullopt;
    // When there is a strip it alone decides: a hidden one gives no frame, and the tray's anchor
    // is not tried.
    if (const StatusStrip* strip = bar->item()->strip())
        return strip->isVisible() ? std::optional<QRect>(strip->frameGeometry()) : std::nullopt;
    // An anchor wider than one pixel is taken as a real rectangle and used whole.
    if (const auto& anchor = bar->lastAnchor(); anchor && anchor->width() > 1)
        return anchor;
    // A narrower anchor is only a point: one at (1200, 4) becomes a 1 by 1 rectangle there, while
    // one at the origin counts as no position at all.
    if (const auto& anchor = bar->lastAnchor(); anchor && anchor->topLeft() != QPoint(0, 0))
        return QRect(anchor->topLeft(), QSize(1, 1));
    return std::nullopt;
}

OnboardingController::Parts controllerParts(std::unique_ptr<MenuBar>& bar) {
    OnboardingController::Parts p;
    p.startMenuBar = [] {
        auto* delegate = MenuController::shared();
        return delegate && delegate->startMenuBar(std::nullopt);
    };
    p.hasMenuBar = [] {
        auto* delegate = MenuController::shared();
        return delegate && delegate->hasMenuBar();
    };
    p.statusItem = [&bar] {
        GenieAnimator::Item item;
        item.frame = [&bar] {
            return itemFrame(bar);
        };
        item.visible = [&bar] {
            if (!bar || !bar->item())
                return false;
            // Exposed is a different test from the visible one in itemFrame, so a strip can have a
            // frame and still count as not visible here. Without a strip, a usable anchor is
            // enough.
            if (const StatusStrip* strip = bar->item()->strip())
                return strip->isExposed();
            return itemFrame(bar).has_value();
        };
        return item;
    };
    p.promptItem = [&bar] {
        LoginPromptWindow::Item item;
        item.frame = [&bar] {
            return itemFrame(bar);
        };
        // The window is looked up once, when the item is asked for, while the frame above is
        // worked out anew at each call.
        if (bar && bar->item())
            item.window = bar->item()->strip();
        return item;
    };
    p.highlight = [&bar](bool on) {
        if (bar && bar->item())
            if (StatusStrip* strip = bar->item()->strip())
                strip->setHighlighted(on);
    };
    p.barThickness = [&bar](QScreen* screen) {
        if (!screen)
            return 0.0;
        // The height reserved at the top of the screen: with the screen at 0 and the available
        // area starting at 32, it is 32.
        double thickness = screen->availableGeometry().top() - screen->geometry().top();
        // A strip may reach lower than the reserved area, so the larger value wins. QRect's bottom
        // is top + height - 1, hence the + 1: a strip at 0 with height 28 has bottom 27 and gives
        // 28. The centre test leaves out a strip on another screen.
        if (bar && bar->item())
            if (const StatusStrip* strip = bar->item()->strip();
                strip && strip->isVisible() &&
                screen->geometry().contains(strip->geometry().center()))
                thickness = std::max<double>(thickness, strip->geometry().bottom() + 1 -
                                                            screen->geometry().top());
        return thickness;
    };
    p.loginPromptNeeded = [] {
        return LoginPrompt::needed(PolicyAccess::read(), LoginItem::enabled());
    };
    p.loginItemChanged = [] {
        if (auto* delegate = MenuController::shared())
            delegate->loginItemChanged();
    };
    p.finished = [] {
        if (auto* delegate = MenuController::shared())
            delegate->onboardingFinished();
    };
    p.quit = [](bool afterBackgroundAgent) {
        if (auto* delegate = MenuController::shared())
            delegate->quit(afterBackgroundAgent);
    };
    return p;
}

bool present(std::unique_ptr<MenuBar>& bar, bool connectorsOnly, bool inBackground) {
    // An open window is reused as it is, and both flags are then ignored: asking for the
    // connectors during a full onboarding brings that onboarding forward.
    if (OnboardingController* open = held()) {
        open->bringToFront();
        return true;
    }
    auto* delegate = MenuController::shared();
    auto* controller = new OnboardingController(delegate ? delegate->options() : LaunchOptions(),
                                                connectorsOnly, controllerParts(bar), services());
    // Held before the window is shown, so a hook called meanwhile finds this controller and does
    // not build a second. The QPointer does not own it; the drop hook is what deletes it.
    held() = controller;
    // Set before show, so the notice is already in the model when the window appears.
    if (delegate)
        controller->model().setNotice(delegate->loginPolicyNotice());
    controller->show(inBackground);
    return true;
}

} // namespace

void wire(MenuController::Parts& parts, std::unique_ptr<MenuBar>& menuBar) {
    parts.presentOnboarding = [&menuBar](bool inBackground) {
        return present(menuBar, false, inBackground);
    };
    parts.presentConnectors = [&menuBar] {
        return present(menuBar, true, false);
    };
    parts.bringOnboardingForward = [] {
        if (OnboardingController* open = held())
            open->bringToFront();
    };
    parts.onboardingBlocksUpdate = [] {
        OnboardingController* open = held();
        return open && open->blocksUpdate();
    };
    parts.shutdownOnboarding = [] {
        if (OnboardingController* open = held())
            open->shutdown();
    };
    parts.onboardingPolicyChanged = [](const std::optional<QString>& notice) {
        if (OnboardingController* open = held()) {
            // A policy change also ends a sign-in under way, which the plain notice hook below
            // leaves running.
            open->model().signIn().cancelSignIn();
            open->model().setNotice(notice);
        }
    };
    parts.onboardingNotice = [](const std::optional<QString>& notice) {
        if (OnboardingController* open = held())
            open->model().setNotice(notice);
    };
    parts.dropOnboarding = [] {
        if (OnboardingController* open = held()) {
            // Cleared first because deleteLater waits for the event loop. Until then the pointer
            // would still be set, and a new request would bring the outgoing window forward when
            // it should build a fresh one.
            held() = nullptr;
            open->deleteLater();
        }
    };
}

OnboardingController* current() {
    return held();
}

} // namespace OnboardingWiring
