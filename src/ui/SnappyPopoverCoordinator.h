#pragma once

#include "platform/Scheduler.h"
#include "ui/Metrics.h"
#include "ui/PanelMotion.h"
#include "ui/PopoverPanel.h"

#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Clock;

// The controller of one popover anchor: shows its content in a child window one level above the
// anchor's window, fades it in and out in a few hundredths of a second, follows the content's
// size, places it by the selector or side-card rules, keeps at most one hover card open (a card
// opened from inside another nests in it) and closes it on a click outside, Escape and the app
// losing the focus. Delayed steps are made void by a generation counter, never cancelled.
// Main thread only.
class SnappyPopoverCoordinator : public QObject {
    Q_OBJECT

public:
    struct Options {
        bool glass = true;
        bool isPresented = false;
        // A side card beside the menu panel rather than a list under its anchor.
        bool beside = false;
        // False for cards that only show information.
        bool interactive = true;
        bool leading = false;
        bool popsIn = false;
        // When set, the shown content is replaced only when this differs from the last shown.
        std::optional<int> contentRevision;
        // The content sits in a card that animates its own size inside larger margins.
        bool animatesLayout = false;
    };

    struct Services {
        Scheduler* scheduler = nullptr;
        Clock* clock = nullptr;
        std::function<bool()> reduceMotion;
        std::function<bool()> recordingShortcut;
        std::function<QPointF()> pointer; // bottom-left frame
        std::function<std::unique_ptr<PopoverPanel>(const Options&)> makePanel;
        PopoverMonitors* monitors = nullptr;
        // The menu panel's host: closing everything, and its own outside-click test.
        std::function<void()> closeAll;
        std::function<void(const QPointF&)> dismissOutside;
    };

    // The popover's panel is a card that animates inside these margins.
    static constexpr double cardMargin = Metrics::cardMargin();
    // Frame changes closer together than this snap instead of animating.
    static constexpr double resizeDuration = 0.2;

    SnappyPopoverCoordinator(PopoverAnchor& anchor, Services services);
    ~SnappyPopoverCoordinator() override;

    // Every update of the anchor: the options, the content, and the callback that writes false
    // into the owner's presentation flag.
    void update(const Options& options, PopoverContent content, std::function<void()> dismissed);
    void present(PopoverContent content);
    void dismiss();

    // The one hover card open now, and where it is while it wants to be shown.
    static SnappyPopoverCoordinator* activeHoverPanel();
    static std::optional<QRectF> shownHoverCard();
    static std::optional<QRectF> shownHoverCardOnScreen();

    bool isHoverPanel() const { return !options_.interactive || options_.beside; }
    bool closing() const { return closing_; }
    bool wantsPresented() const { return wantsPresented_; }
    int generation() const { return generation_; }
    PopoverPanel* panel() const { return panel_.get(); }
    const PanelMotion& motion() const { return motion_; }
    QRectF surfaceFrame() const { return surfaceFrame_; }
    bool resizing() const { return resize_.has_value(); }
    SnappyPopoverCoordinator* outerHoverPanel() const { return outerHoverPanel_; }
    const Options& options() const { return options_; }

    // The frame of the panel (of the card in layout-animating mode) for a content size.
    QRectF placement(const QSizeF& size) const;
    // One step of the 0.2 s frame animation between two frames at time t in [0, 1].
    static QRectF resizeFrame(const QRectF& from, const QRectF& to, double t);

private:
    void show();
    void build();
    void fit(bool animated);
    void fitAnimated();
    void finishClosing();
    void installMonitors();
    void startResizing();
    void scheduleTick(int run);
    void resizeStep();
    void stopResizing();
    double seconds() const;

    PopoverAnchor& anchor_;
    Services services_;
    QPointer<SnappyPopoverCoordinator> outerHoverPanel_;
    std::unique_ptr<PopoverPanel> panel_;
    bool closing_ = false;
    int generation_ = 0;
    bool wantsPresented_ = false;
    PopoverContent latestContent_;
    std::unique_ptr<PopoverMonitors::Token> monitors_;
    std::function<void()> dismissed_;
    Options options_;
    PanelMotion motion_;
    QRectF surfaceFrame_;
    Scheduler::Handle pendingShrink_;
    std::optional<int> shownRevision_;
    bool shownRevisionRecorded_ = false;
    QRectF target_;
    struct Resize {
        QRectF from;
        QRectF to;
        double start = 0;
    };
    std::optional<Resize> resize_;
    std::optional<double> lastTarget_;
    bool ticking_ = false;
    int tickerRun_ = 0;
};
