#pragma once

#include "platform/Scheduler.h"
#include "ui/PopoverPanel.h"

#include <QRectF>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The timing of one hover card: it opens a moment after the pointer (or the keyboard focus)
// comes to rest on its anchor, fades out quickly once it leaves, and a later show wins over a
// fade still running. At most one card of the app is open; opening one closes the other at
// once. Frames are in the bottom-left frame of ScreenRect. Main thread only.
class HoverCardTracker {
public:
    static constexpr std::chrono::milliseconds showDelay{100};
    static constexpr double fadeIn = 0.14;
    static constexpr std::chrono::milliseconds fadeOut{60};
    // The gap between the anchor and the card below it.
    static constexpr double gap = 4;

    struct Services {
        Scheduler* scheduler = nullptr;
        std::function<std::unique_ptr<PopoverPanel>()> makePanel;
        // What the card must not cover (the page's buttons), in the frame of ScreenRect.
        std::function<std::optional<QRectF>()> keepClear;
    };

    HoverCardTracker(PopoverAnchor& anchor, Services services);
    ~HoverCardTracker();
    HoverCardTracker(const HoverCardTracker&) = delete;
    HoverCardTracker& operator=(const HoverCardTracker&) = delete;

    // Turning it off closes an open card at once.
    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    // What the card shows from its next show on; none shows nothing.
    void setContent(PopoverContent content) { content_ = std::move(content); }

    // The pointer or the focus arrived on the anchor, or left it (also: the anchor left its
    // window).
    void entered();
    void left();
    void closeNow();
    // The anchor may have moved on the screen (its page scrolled): an open card moves with it.
    void follow();

    bool pending() const { return pending_.isPending(); }
    bool shown() const { return panel_ && panel_->isVisible(); }
    int shownCount() const { return shownCount_; }
    PopoverPanel* panel() const { return panel_.get(); }
    const PopoverAnchor& anchor() const { return anchor_; }
    // The card open now, if any.
    static HoverCardTracker* open();

    // Centred under the anchor, kept inside the screen's visible frame; above the anchor when
    // the screen ends first, or when below it would cover `keepClear` and above it would not
    // leave the screen.
    static QRectF placement(const QRectF& anchor, const QRectF& screen, const QSizeF& size,
                            const std::optional<QRectF>& keepClear = std::nullopt);

private:
    void show();
    void place();

    PopoverAnchor& anchor_;
    Services services_;
    bool enabled_ = true;
    PopoverContent content_;
    std::unique_ptr<PopoverPanel> panel_;
    Scheduler::Handle pending_;
    Scheduler::Handle fading_;
    int shownCount_ = 0;
    QRectF placedAt_; // the anchor the card was last placed against
};
