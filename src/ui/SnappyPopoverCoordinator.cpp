/*
 * Runs a popover's panel from request to close. update() records the wish and the content; show()
 * runs on a later turn, builds the panel once, fits it, attaches it and installs the monitors.
 * Size changes come back through fit(), which jumps, animates the window, or leaves the motion to
 * the card. dismiss() starts a fade and finishClosing() ends it, or presents again if the popover
 * was wanted meanwhile. Delayed work holds a QPointer and rechecks the state, with counters
 * voiding what a close or a newer run has overtaken.
 */
#include "ui/SnappyPopoverCoordinator.h"

#include "platform/Clock.h"
#include "ui/ScreenRect.h"
#include "ui/SelectorPlacement.h"
#include "ui/SideCardPlacement.h"

#include <algorithm>
#include <cmath>

using namespace ScreenRect;

namespace {

// The onboarding shows the panel preview at this scale; side cards opened from it sit beside
// the scaled preview.
constexpr double previewScale = 0.86;

// One slot shared by all coordinators; the QPointer empties itself if its coordinator is
// destroyed.
QPointer<SnappyPopoverCoordinator>& active() {
    static QPointer<SnappyPopoverCoordinator> coordinator;
    return coordinator;
}

} // namespace

SnappyPopoverCoordinator::SnappyPopoverCoordinator(PopoverAnchor& anchor, Services services)
    : anchor_(anchor), services_(std::move(services)) {}

// Takes the panel down without a fade and without calling dismissed_.
SnappyPopoverCoordinator::~SnappyPopoverCoordinator() {
    if (active() == this)
        active() = nullptr;
    monitors_.reset();
    if (panel_ && panel_->isVisible())
        panel_->detach();
}

SnappyPopoverCoordinator* SnappyPopoverCoordinator::activeHoverPanel() {
    return active();
}

std::optional<QRectF> SnappyPopoverCoordinator::shownHoverCard() {
    SnappyPopoverCoordinator* c = active();
    // A card that is fading out is still visible but no longer wanted, and counts as not shown.
    if (!c || !c->wantsPresented_ || !c->panel_ || !c->panel_->isVisible())
        return std::nullopt;
    return c->panel_->frame();
}

std::optional<QRectF> SnappyPopoverCoordinator::shownHoverCardOnScreen() {
    if (!shownHoverCard())
        return std::nullopt;
    // The check above has established that active() and its panel exist.
    return active()->panel_->frameOnScreen();
}

double SnappyPopoverCoordinator::seconds() const {
    using namespace std::chrono;
    return duration<double>(services_.clock->monotonic().time_since_epoch()).count();
}

void SnappyPopoverCoordinator::update(const Options& options, PopoverContent content,
                                      std::function<void()> dismissed) {
    // Replaced on each update, even one that only dismisses, so the close reports to the latest
    // callback.
    dismissed_ = std::move(dismissed);
    options_ = options;
    if (options.isPresented)
        present(std::move(content));
    else
        dismiss();
}

void SnappyPopoverCoordinator::present(PopoverContent content) {
    wantsPresented_ = true;
    latestContent_ = std::move(content);
    if (closing_)
        return; // the running close shows it again when it ends
    QPointer<SnappyPopoverCoordinator> self(this);
    // show() reads the wish, options and content when it runs: a dismiss() before then cancels it,
    // and several updates in one turn show the last state.
    services_.scheduler->after(std::chrono::milliseconds(0), [self] {
        if (self)
            self->show();
    });
}

void SnappyPopoverCoordinator::show() {
    PopoverParent* parent = anchor_.parentWindow();
    if (!parent || !wantsPresented_ || closing_ || !parent->isVisible())
        return;
    if (!panel_)
        build();
    if (!panel_)
        return;
    const bool wasVisible = panel_->isVisible();
    // While the panel stays open, content is replaced only when a revision is given and differs
    // from the one shown: going from 3 to 4 sets a new root, 4 again just refits.
    const bool revisionMoved =
        options_.contentRevision &&
        (!shownRevisionRecorded_ || options_.contentRevision != shownRevision_);
    if (!wasVisible || revisionMoved)
        panel_->setRoot(latestContent_, options_.animatesLayout, options_.glass);
    shownRevision_ = options_.contentRevision;
    shownRevisionRecorded_ = true;
    // Fitted before it is ordered front, so a new panel first appears in its place; one already
    // open may animate there.
    fit(wasVisible);
    if (wasVisible)
        return;

    if (isHoverPanel()) {
        SnappyPopoverCoordinator* other = active();
        if (other && other != this) {
            // The same object seen as a PopoverParent means that this anchor lives inside the
            // other card's panel.
            if (other->panel_ && static_cast<PopoverParent*>(other->panel_.get()) == parent) {
                outerHoverPanel_ = other; // opened from inside it: both stay open
            } else {
                // With the wish cleared, finishClosing() cannot present the other card again, and
                // the new generation voids a fade's end still pending for it.
                other->wantsPresented_ = false;
                ++other->generation_;
                other->finishClosing();
            }
        }
        active() = this;
    }
    panel_->attach(*parent);
    // Cards beside the panel do not ask for the keyboard, even when they are interactive.
    panel_->orderFront(options_.interactive && !options_.beside);
    installMonitors();
    if (options_.popsIn && !services_.reduceMotion())
        panel_->popIn(panel_->frame(), anchor_.rectOnScreen());
    const double fade = options_.popsIn                              ? 0.14
                        : (!options_.interactive || options_.beside) ? 0.1
                                                                     : 0.04;
    panel_->fade(1, fade);
    if (options_.animatesLayout) {
        QPointer<SnappyPopoverCoordinator> self(this);
        const int g = generation_;
        // Motion starts a turn after opening, so that a shrink during the first layout is applied
        // at once by fitAnimated(). A dismissal in between changes the generation and leaves
        // motion off.
        services_.scheduler->after(std::chrono::milliseconds(0), [self, g] {
            if (self && self->generation_ == g && !self->closing_)
                self->motion_.setOn(true);
        });
    }
}

void SnappyPopoverCoordinator::build() {
    // The panel is kept for later openings, so makePanel sees only the options of the first one.
    // If it returns null, show() gives up and the next show() tries again.
    panel_ = services_.makePanel(options_);
    if (!panel_)
        return;
    QPointer<SnappyPopoverCoordinator> self(this);
    panel_->sizeChanged = [self] {
        if (self)
            self->fit(true);
    };
}

// Needs a parent window; fit() checks for one before coming here. Side cards are placed against
// the preview marker if there is one, else the parent's surface, else its whole frame.
QRectF SnappyPopoverCoordinator::placement(const QSizeF& size) const {
    PopoverParent* parent = anchor_.parentWindow();
    const QRectF anchor = anchor_.rectOnScreen();
    const std::optional<QRectF> marker = parent->previewMarker();
    const QRectF parentFrame = parent->frame();
    const QRectF parentRect = marker ? *marker : parent->surfaceFrame().value_or(parentFrame);
    const QRectF screen = parent->screenVisibleFrame().value_or(parentFrame);
    QRectF r = options_.beside ? SideCardPlacement::frame(anchor, parentRect, screen, size,
                                                          options_.leading || marker)
                               : SelectorPlacement::frame(anchor, screen, size, options_.leading);
    if (!options_.beside)
        return r;
    // The span for the card's left edge that keeps it 8 points inside both the parent and the
    // screen. If the card is too wide, high falls below low and low wins.
    const double low = std::max(minX(parentFrame), minX(screen)) + 8;
    const double high = std::min(maxX(screen), maxX(parentFrame)) - r.width() - 8;
    if (marker) {
        // The scaled preview keeps its right edge. A marker 300 wide ending at x = 900 has its
        // scaled left edge at 900 - 258 = 642, so a card 200 wide goes to x = 439 and ends 3
        // points before it.
        const double besidePreview = maxX(*marker) - marker->width() * previewScale - r.width() - 3;
        r.moveLeft(std::min(std::max(low, high), std::max(low, besidePreview)));
    } else if (parent->isOnboardingWindow()) {
        // std::clamp is undefined when its bounds are crossed, hence the test first.
        r.moveLeft(high < low ? low : std::clamp(r.x(), low, high));
    }
    return r;
}

void SnappyPopoverCoordinator::fit(bool animated) {
    if (!panel_ || !anchor_.parentWindow())
        return;
    const QSizeF size = panel_->contentSize();
    // Content without a size yet is not placed; a later sizeChanged brings the panel back here.
    if (size.width() <= 0 || size.height() <= 0)
        return;
    if (options_.animatesLayout) {
        fitAnimated();
        return;
    }
    const QRectF rect = placement(size);
    // An unchanged target returns before the time is noted, so repeated size signals do not make
    // the next real change count as recent.
    if (rect == target_ && panel_->isVisible())
        return;
    target_ = rect;
    const double now = seconds();
    // A second change within resizeDuration of the last one jumps to its target, so quickly
    // changing content does not leave the panel trailing behind in restarted animations.
    const bool recent = lastTarget_ && now - *lastTarget_ < resizeDuration;
    lastTarget_ = now;
    if (recent || !animated || !panel_->isVisible() || closing_ || services_.reduceMotion()) {
        stopResizing();
        panel_->setFrame(rect);
        return;
    }
    resize_ = Resize{panel_->frame(), rect, now};
    startResizing();
}

// The content's size includes the card's margins, but placement concerns the card alone. With a
// margin of 20, content of 340 by 220 places a card of 300 by 200, and the window is then widened
// around it again.
void SnappyPopoverCoordinator::fitAnimated() {
    const QSizeF size = panel_->contentSize();
    const QRectF card =
        placement(QSizeF(size.width() - 2 * cardMargin, size.height() - cardMargin));
    // The card's top edge is the window's top edge; the margins lie left, right and below.
    const QRectF frame(card.x() - cardMargin, card.y() - cardMargin, card.width() + 2 * cardMargin,
                       card.height() + cardMargin);
    // A newer size overrides a shrink still waiting with an older frame.
    pendingShrink_.cancel();
    pendingShrink_ = {};
    const QRectF current = panel_->frame();
    // Differences up to half a point do not count as a shrink.
    if (panel_->isVisible() && motion_.on() && frame.height() < current.height() - 0.5) {
        // The card shrinks inside the old, larger window first; the window follows later.
        surfaceFrame_ = QRectF(current.x() + cardMargin, current.y() + cardMargin,
                               current.width() - 2 * cardMargin, current.height() - cardMargin);
        QPointer<SnappyPopoverCoordinator> self(this);
        pendingShrink_ =
            services_.scheduler->after(std::chrono::milliseconds(500), [self, card, frame] {
                if (!self)
                    return;
                self->pendingShrink_ = {};
                if (!self->panel_->isVisible())
                    return;
                self->surfaceFrame_ = card;
                self->panel_->setFrame(frame);
            });
        return;
    }
    // Growing enlarges the window at once, giving the card room to expand inside it.
    surfaceFrame_ = card;
    if (panel_->frame() != frame)
        panel_->setFrame(frame);
}

// Cubic ease-out with the top edge leading. At t = 0.5, e is 0.875, so a width going from 200 to
// 240 is 235; if both right edges are at 500, x is 265. The position is derived from the rounded
// size, so a fixed edge does not jitter, and t = 1 returns the exact, unrounded target.
QRectF SnappyPopoverCoordinator::resizeFrame(const QRectF& from, const QRectF& to, double t) {
    if (t >= 1)
        return to;
    const double e = 1 - std::pow(1 - t, 3);
    const auto mix = [e](double a, double b) {
        return std::round(a + e * (b - a));
    };
    const double width = mix(from.width(), to.width());
    const double height = mix(from.height(), to.height());
    // A panel whose right edge stays put grows and shrinks to the left.
    const double x =
        std::abs(maxX(from) - maxX(to)) <= 1 ? maxX(to) - width : mix(from.x(), to.x());
    const double top = mix(maxY(from), maxY(to));
    return QRectF(x, top - height, width, height);
}

void SnappyPopoverCoordinator::startResizing() {
    // A running ticker picks up the replaced resize_ on its next step; a second one would double
    // the steps.
    if (ticking_)
        return;
    ticking_ = true;
    const int run = ++tickerRun_;
    resizeStep();
    scheduleTick(run);
}

// A 1/60 s ticker; a stop or a newer run makes the pending tick void.
void SnappyPopoverCoordinator::scheduleTick(int run) {
    if (!ticking_ || tickerRun_ != run)
        return;
    QPointer<SnappyPopoverCoordinator> self(this);
    services_.scheduler->after(std::chrono::milliseconds(16), [self, run] {
        if (!self || !self->ticking_ || self->tickerRun_ != run)
            return;
        self->resizeStep();
        self->scheduleTick(run);
    });
}

void SnappyPopoverCoordinator::resizeStep() {
    if (!panel_ || !resize_) {
        stopResizing();
        return;
    }
    // Progress follows the clock rather than a count of ticks, so late ticks skip ahead and the
    // duration holds.
    const double t = std::min((seconds() - resize_->start) / resizeDuration, 1.0);
    const QRectF frame = resizeFrame(resize_->from, resize_->to, t);
    if (panel_->frame() != frame)
        panel_->setFrame(frame);
    if (t >= 1)
        stopResizing();
}

void SnappyPopoverCoordinator::stopResizing() {
    ticking_ = false;
    // The new number voids a tick already scheduled, even if another run starts before it fires.
    ++tickerRun_;
    resize_.reset();
}

void SnappyPopoverCoordinator::dismiss() {
    // Cleared even when no panel is visible, which also cancels a show() still waiting for its
    // turn.
    wantsPresented_ = false;
    if (!panel_ || !panel_->isVisible() || closing_)
        return;
    closing_ = true;
    stopResizing();
    motion_.setOn(false);
    pendingShrink_.cancel();
    pendingShrink_ = {};
    // The delayed end is valid for this close only; a card that replaces this one closes it at
    // once and advances the number.
    const int g = ++generation_;
    panel_->fade(0, 0.08);
    QPointer<SnappyPopoverCoordinator> self(this);
    services_.scheduler->after(std::chrono::milliseconds(80), [self, g] {
        if (self && self->generation_ == g)
            self->finishClosing();
    });
}

void SnappyPopoverCoordinator::finishClosing() {
    // A nested card hands the active place back to the card it was opened from, if that one is
    // still wanted.
    if (active() == this)
        active() =
            outerHoverPanel_ && outerHoverPanel_->wantsPresented_ ? outerHoverPanel_ : nullptr;
    outerHoverPanel_ = nullptr;
    if (panel_) {
        PopoverParent* parent = anchor_.parentWindow();
        // Pointer, key state and frames are read before detach(), while the panel is still in
        // place.
        const QPointF mouse = services_.pointer();
        const bool wasKey = panel_->isKey();
        const bool overUs =
            parent && (contains(parent->frame(), mouse) || contains(panel_->frame(), mouse));
        panel_->detach();
        // A click elsewhere does not bring the focus back to the menu.
        if (wasKey && overUs && parent->isVisible())
            parent->focusIfNoneFocused();
    }
    monitors_.reset();
    closing_ = false;
    // Wanted again during the fade: it reopens with the latest content and the owner is not told
    // of a dismissal.
    if (wantsPresented_ && latestContent_) {
        present(latestContent_);
        return;
    }
    // Reported for closes the owner asked for as well, and last, so that nothing here runs after
    // the owner's reaction.
    if (dismissed_)
        dismissed_();
}

void SnappyPopoverCoordinator::installMonitors() {
    if (!services_.monitors)
        return;
    QPointer<SnappyPopoverCoordinator> self(this);
    // The owner hears at once, so its flag is cleared before the fade, and again from
    // finishClosing(); its callback must bear repeats. That callback may destroy the coordinator,
    // hence the second check. If it already led to dismiss(), the call here finds closing_ set and
    // returns.
    auto close = [self] {
        if (!self)
            return;
        if (self->dismissed_)
            self->dismissed_();
        if (self)
            self->dismiss();
    };
    PopoverMonitors::Handlers handlers;
    handlers.escape = [self, close] {
        // A card already fading out leaves the key to the panel under it.
        if (!self || self->closing_ ||
            (self->services_.recordingShortcut && self->services_.recordingShortcut()))
            return false;
        close();
        return true;
    };
    handlers.mouseDown = [self, close](const QPointF& point, PopoverParent* window) {
        if (!self || !self->panel_)
            return;
        // With animated layout the window is larger than the card, and a click on its transparent
        // margins counts as outside.
        const QRectF own =
            self->options_.animatesLayout ? self->surfaceFrame_ : self->panel_->frame();
        if (contains(own, point) || contains(self->anchor_.rectOnScreen(), point))
            return; // inside the card, or on the anchor whose own control decides
        if (window && window->surfaceFrame())
            window->holdFocus();
        if (self->services_.dismissOutside)
            self->services_.dismissOutside(point);
        close();
    };
    // closeAll may reach this popover too; close() checks self again and dismiss() ignores a close
    // already running.
    handlers.elsewhereMouseDown = [self, close] {
        if (self && self->services_.closeAll)
            self->services_.closeAll();
        close();
    };
    handlers.deactivated = close;
    // The handlers stay installed as long as monitors_ is held, which finishClosing() ends after
    // the fade.
    monitors_ = services_.monitors->install(std::move(handlers));
}
