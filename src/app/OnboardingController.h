#pragma once

#include "cli/LaunchOptions.h"
#include "onboarding/OnboardingServices.h"
#include "onboarding/flight/GenieAnimator.h"
#include "onboarding/login/LoginPromptWindow.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class Companion;
class MenuPanelModel;
class OnboardingModel;
class OnboardingWindow;
class QScreen;

// One run of the onboarding flow: the flow model on a sample companion for the menu preview,
// its window, shown in front or behind, and the end: the completed version stored, the menu bar
// started, the window flown into the status item and the start-at-login question asked (or the
// app ended when the menu bar was declined). Closing a first-run window ends the app; closing
// one reopened from the menu goes back to the menu bar. Main thread only.
class OnboardingController : public QObject {
    Q_OBJECT

public:
    // What the controller needs of the app around it.
    struct Parts {
        // Starts the menu bar once; true when it is there.
        std::function<bool()> startMenuBar;
        std::function<bool()> hasMenuBar;
        // The status item as the flight and the prompt aim at it.
        std::function<GenieAnimator::Item()> statusItem;
        std::function<LoginPromptWindow::Item()> promptItem;
        // Lights the status item up (the pulse); none without a way to.
        std::function<void(bool)> highlight;
        // How far the bar at the top of a screen reaches down.
        std::function<double(QScreen*)> barThickness;
        // The start-at-login question is due (read anew each time).
        std::function<bool()> loginPromptNeeded;
        // The launch at login changed (the menu's switch follows it).
        std::function<void()> loginItemChanged;
        // The delegate lets go of this controller (later, never inside a call of it).
        std::function<void()> finished;
        std::function<void(bool afterBackgroundAgent)> quit;
        // The delay before the flight and the animator's services.
        std::chrono::milliseconds flightDelay{120};
        GenieAnimator::Services genie;
    };

    OnboardingController(LaunchOptions options, bool connectorsOnly, Parts parts,
                         OnboardingServices services = {});
    ~OnboardingController() override;

    void show(bool inBackground);
    void bringToFront();
    void shutdown();
    bool blocksUpdate() const;

    OnboardingModel& model() { return *model_; }
    OnboardingWindow& window() { return *window_; }
    Companion& preview() { return *preview_; }
    bool waitingForUser() const { return waitingForUser_; }
    // The flight now running, if any.
    GenieAnimator* flight() const { return flight_; }

private:
    void finish(bool addMenuBar);
    void landed(std::optional<Genie::Notice> notice);
    void windowClosed();
    std::unique_ptr<LoginPromptModel> promptModel(std::optional<Genie::Notice> notice,
                                                  bool asksLogin);

    Parts parts_;
    std::function<OnboardingServices::LoginOutcome()> enableLoginItem_;
    std::function<void()> openLoginSettings_;
    std::shared_ptr<Companion> preview_;
    std::unique_ptr<MenuPanelModel> previewPanel_;
    std::unique_ptr<OnboardingModel> model_;
    std::unique_ptr<OnboardingWindow> window_;
    QPointer<GenieAnimator> flight_;
    bool waitingForUser_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
