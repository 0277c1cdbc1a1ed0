/*
 * Builds the onboarding model and its window over a sample companion, shows the window in front or
 * behind, and carries the flow to its end. The model's finished signal leads to finish, which
 * starts the menu bar, waits a moment, flies the window off and goes on in landed; the window's
 * closing signal leads to windowClosed, which ends the flow early unless the model is already
 * finishing. Either way the model is shut down before control goes back to the app through the
 * callbacks in parts_, each tested before it is called. waitingForUser_ keeps a window shown
 * behind from raising itself until the user comes to it.
 */
#include "app/OnboardingController.h"

#include "companion/AppSettings.h"
#include "companion/Companion.h"
#include "companion/PreviewFixture.h"
#include "menu/panel/MenuPanelModel.h"
#include "onboarding/OnboardingModel.h"
#include "onboarding/Tunables.h"
#include "onboarding/window/OnboardingWindow.h"
#include "platform/ReduceMotion.h"
#include "platform/Scheduler.h"
#include "ui/SoftwareRasterizer.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>

// The two login callbacks are copied out of services here because the body moves services into the
// model, and promptModel needs them later.
OnboardingController::OnboardingController(LaunchOptions options, bool connectorsOnly, Parts parts,
                                           OnboardingServices services)
    : parts_(std::move(parts)), enableLoginItem_(services.enableLoginItem),
      openLoginSettings_(services.openLoginSettings) {
    // Qt Quick settles its scene graph backend with the first QQuickWindow, so this has to run
    // before the window is built.
    SoftwareRasterizer::chooseSceneGraph();
    preview_ = std::make_shared<Companion>(Companion::PreviewTag{}, PreviewFixture::load());
    previewPanel_ = std::make_unique<MenuPanelModel>(*preview_);
    model_ = std::make_unique<OnboardingModel>(std::move(options), preview_, connectorsOnly,
                                               std::move(services));
    const bool reduceMotion = Tunables::current().effectiveReduceMotion(ReduceMotion::requested());
    window_ = std::make_unique<OnboardingWindow>(
        *model_, reduceMotion,
        OnboardingCanvasModel::MenuPreview{
            QUrl(QStringLiteral("qrc:/qt-project.org/imports/Corvane/Menu/MenuPreview.qml")),
            previewPanel_.get()});
    connect(window_.get(), &OnboardingWindow::closing, this, &OnboardingController::windowClosed);
    // Activating the window counts as the user arriving: from then on cameBack may raise it.
    connect(window_.get(), &QWindow::activeChanged, this, [this] {
        if (window_->isActive()) {
            waitingForUser_ = false;
            model_->noteInteraction();
        }
    });
    // The one menu command while onboarding is up.
    auto* quitKey = new QShortcut(QKeySequence::Quit, window_.get());
    connect(quitKey, &QShortcut::activated, this, [this] {
        if (parts_.quit)
            parts_.quit(false);
    });

    // A window put behind stays there when the model reports cameBack; otherwise it would jump in
    // front of whatever the user is doing.
    connect(model_.get(), &OnboardingModel::cameBack, this, [this] {
        if (!waitingForUser_)
            window_->comeForward();
    });
    connect(model_.get(), &OnboardingModel::closeRequested, window_.get(), &QWindow::close);
    connect(model_.get(), &OnboardingModel::finished, this, &OnboardingController::finish);
}

// The model is stopped while its window still exists. previewPanel_ and preview_ go after this
// body, in reverse order of declaration, so the panel goes before the companion it was built on.
OnboardingController::~OnboardingController() {
    model_->shutdown();
    // The window's views read the model; the model reads the preview.
    window_.reset();
    model_.reset();
}

void OnboardingController::show(bool inBackground) {
    waitingForUser_ = inBackground;
    model_->noteInteraction();
    if (QScreen* screen =
            window_->screen() ? window_->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centres the window in the part of the screen left free by bars and docks. With an area
        // of 1440 by 900 at the origin and a window of 800 by 600, the centre is (719, 449) and
        // the window goes to (319, 149).
        window_->setPosition(area.center() - QPoint(window_->width() / 2, window_->height() / 2));
    }
    if (inBackground) {
        window_->showNormal();
        window_->lower();
    } else {
        window_->comeForward();
    }
    // Reduced motion is read again here, so a change since construction reaches the model, though
    // the window keeps the value it was built with.
    model_->start(Tunables::current().effectiveReduceMotion(ReduceMotion::requested()));
}

// The flag is cleared first, so a later cameBack may raise the window again.
void OnboardingController::bringToFront() {
    waitingForUser_ = false;
    model_->noteInteraction();
    window_->comeForward();
}

void OnboardingController::shutdown() {
    model_->shutdown();
}

bool OnboardingController::blocksUpdate() const {
    return model_->blocksUpdate();
}

// Completion is stored before anything that can fail, so it holds even when the menu bar does not
// start. A declined menu bar, a missing callback and a start that returns false all end in
// quit(true).
void OnboardingController::finish(bool addMenuBar) {
    Onboarding::storeCompleted();
    model_->shutdown();
    if (addMenuBar && parts_.startMenuBar && parts_.startMenuBar()) {
        preview_->settings().setGlassEnabled(false);
        // The scheduled call may come after this controller is gone. The weak token tells without
        // touching this; a QPointer made from a deleted object would already read freed memory, so
        // it is made only after the check.
        std::weak_ptr<int> alive = alive_;
        Scheduler& scheduler =
            parts_.genie.scheduler ? *parts_.genie.scheduler : Scheduler::mainThread();
        scheduler.after(parts_.flightDelay, [this, alive] {
            if (!alive.lock())
                return;
            QPointer<OnboardingController> self(this);
            // The flight ends later still, so its callback holds the QPointer and does nothing if
            // the controller has died meanwhile.
            flight_ = GenieAnimator::run(
                *window_, parts_.statusItem ? parts_.statusItem() : GenieAnimator::Item{},
                [self](std::optional<Genie::Notice> notice) {
                    if (self)
                        self->landed(notice);
                },
                parts_.genie);
        });
        return;
    }
    // Without the menu bar nothing would be left running: the app ends, after any enabling of
    // the background agent.
    if (parts_.quit)
        parts_.quit(true);
}

// Picks one ending after the flight. A notice gets a note, which also asks about login if that is
// due; without a notice a due question gets the popover; otherwise the status item pulses. A due
// question with no promptItem therefore falls through to the pulse.
void OnboardingController::landed(std::optional<Genie::Notice> notice) {
    QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
    window_->close(); // ignored by the close handler: the model is finishing
    if (notice) {
        const bool asks = parts_.loginPromptNeeded && parts_.loginPromptNeeded();
        LoginPromptWindow::showNote(promptModel(notice, asks), screen,
                                    parts_.barThickness ? parts_.barThickness(screen) : 0);
    } else if (parts_.loginPromptNeeded && parts_.loginPromptNeeded() && parts_.promptItem) {
        LoginPromptWindow::showPopover(promptModel(std::nullopt, true), parts_.promptItem());
    } else if (parts_.highlight) {
        GenieAnimator::pulse(parts_.highlight, parts_.genie.scheduler ? *parts_.genie.scheduler
                                                                      : Scheduler::mainThread());
    }
    if (parts_.finished)
        parts_.finished();
}

std::unique_ptr<LoginPromptModel>
OnboardingController::promptModel(std::optional<Genie::Notice> notice, bool asksLogin) {
    // The prompt outlives this controller: it keeps copies of what it calls.
    auto enable = [enable = enableLoginItem_, changed = parts_.loginItemChanged]() {
        // A missing callback is reported by throwing, the same way a failing enable would reach
        // the prompt. If enable throws, changed is not called, so the menu's switch is told only
        // of calls that returned.
        if (!enable)
            throw std::runtime_error("The login item is not available in this build.");
        const auto outcome = enable();
        if (changed)
            changed();
        return outcome;
    };
    auto open = [open = openLoginSettings_] {
        if (open)
            open();
    };
    return std::make_unique<LoginPromptModel>(enable, open, notice, asksLogin);
}

// Reached for each closing of the window, including the one landed makes itself; the finishing
// test keeps that one from ending the flow a second time. With a menu bar present only the
// controller is let go, without one the app quits.
void OnboardingController::windowClosed() {
    if (model_->finishStep().finishing())
        return;
    model_->shutdown();
    if (parts_.hasMenuBar && parts_.hasMenuBar()) {
        if (parts_.finished)
            parts_.finished();
        return;
    }
    if (parts_.quit)
        parts_.quit(false);
}
