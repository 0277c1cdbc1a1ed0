#pragma once

#include "onboarding/Tunables.h"
#include "onboarding/flight/Genie.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class GenieOverlay;
class QQuickWindow;
class Scheduler;

// The last moment of onboarding: waits until the new status item has settled, takes a picture
// of the onboarding window, hides the window and flies the picture into the item on a
// transparent overlay (in strips, or as one shrinking picture under reduced motion), or sends
// it to the top centre of its screen when there is no visible item to aim at. Without a
// compositing manager an overlay cannot be transparent, so the window only fades out. The
// completion learns whether a notice is due; the window is left hidden at full opacity. One
// object per run; it deletes itself when the run has ended. Main thread only.
class GenieAnimator : public QObject {
    Q_OBJECT

public:
    // What the animator reads of the status item: its frame (global, y down; a tray's reported
    // point is a one-point frame) and whether it is shown.
    struct Item {
        std::function<std::optional<QRect>()> frame;
        std::function<bool()> visible;
    };
    struct Services {
        Clock* clock = nullptr;         // default: the system's
        Scheduler* scheduler = nullptr; // default: the main thread's
        Tunables tunables = Tunables::current();
        std::function<bool()> reduceMotion; // default: the desktop's wish
        std::function<bool()> compositing;  // default: a compositing manager runs
    };
    using Completion = std::function<void(std::optional<Genie::Notice>)>;

    enum class Phase { waiting, strips, picture, fading, done };

    static constexpr int tries = 40;
    static constexpr int steadyChecks = 10;
    static constexpr std::chrono::milliseconds checkInterval{50};
    static constexpr std::chrono::milliseconds frameInterval{8};
    static constexpr double pictureDuration = 0.35;
    static constexpr double fallbackFade = 0.25;

    static QPointer<GenieAnimator> run(QQuickWindow& window, Item item, Completion completion,
                                       Services services);
    static QPointer<GenieAnimator> run(QQuickWindow& window, Item item, Completion completion);
    // Blinks the status item twice: highlight on, off, on, off, 0.22 s apart.
    static void pulse(const std::function<void(bool)>& highlight, Scheduler& scheduler);

    Phase phase() const { return phase_; }
    const Genie::Route& route() const { return route_; }
    // Of the motion now running: its length (after the time scale) and its pieces.
    double duration() const { return duration_; }
    GenieOverlay* overlay() const { return overlay_.get(); }

    ~GenieAnimator() override;

private:
    GenieAnimator(QQuickWindow& window, Item item, Completion completion, Services services);

    void check(int triesLeft, std::optional<QRect> last, int still);
    void perform();
    void drive(double seconds, std::function<void(double)> step, std::function<void()> done);
    void tick();
    void finish();
    void fadeOut();
    void end();

    QPointer<QQuickWindow> window_;
    Item item_;
    Completion completion_;
    Services services_;
    Phase phase_ = Phase::waiting;
    Genie::Route route_;
    std::optional<Genie::Notice> notice_;
    double duration_ = 0;
    std::unique_ptr<GenieOverlay> overlay_;
    std::chrono::steady_clock::time_point started_;
    std::function<void(double)> step_;
    std::function<void()> done_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
