/*
 * Takes one card from a delayed entered() through show(), which claims the app-wide slot, builds
 * the panel on first use and fades it in, to left() or closeNow(), which take it down. shownCount_
 * goes up with shows and forced closes, so a late fade callback can tell that it is out of date.
 */
#include "onboarding/kit/HoverCardTracker.h"

#include "ui/ScreenRect.h"

#include <algorithm>

using namespace ScreenRect;

namespace {

// The slot may still name a card that has since closed, so open() checks shown() too; the
// destructor clears it, so it never dangles.
HoverCardTracker*& openCard() {
    static HoverCardTracker* card = nullptr;
    return card;
}

} // namespace

HoverCardTracker::HoverCardTracker(PopoverAnchor& anchor, Services services)
    : anchor_(anchor), services_(std::move(services)) {}

HoverCardTracker::~HoverCardTracker() {
    pending_.cancel();
    fading_.cancel();
    if (openCard() == this)
        openCard() = nullptr;
    if (shown())
        panel_->detach();
}

HoverCardTracker* HoverCardTracker::open() {
    HoverCardTracker* card = openCard();
    return card && card->shown() ? card : nullptr;
}

void HoverCardTracker::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled)
        closeNow();
}

void HoverCardTracker::entered() {
    if (!enabled_)
        return;
    // Arriving again restarts the delay: entered() at 0 ms and at 60 ms shows the card at 160 ms.
    pending_.cancel();
    // A copy of the call, never of this: the destructor cancels it first.
    pending_ = services_.scheduler->after(showDelay, [this] { show(); });
}

void HoverCardTracker::show() {
    PopoverParent* parent = anchor_.parentWindow();
    if (!parent || !content_)
        return;
    if (openCard() && openCard() != this)
        openCard()->closeNow();
    openCard() = this;
    if (!panel_) {
        panel_ = services_.makePanel();
        if (!panel_)
            return;
        panel_->sizeChanged = [this] {
            if (shown())
                place();
        };
    }
    // Outdates a fade callback still waiting: if left() noted 3 and this makes it 4, the callback
    // finds a mismatch and leaves the panel up.
    ++shownCount_;
    const bool wasShown = shown();
    if (!wasShown) {
        panel_->setRoot(content_, false, false);
        place();
        panel_->attach(*parent);
        panel_->orderFront(false);
    }
    panel_->fade(1, fadeIn);
    panel_->popIn(panel_->frame(), anchor_.rectOnScreen());
}

void HoverCardTracker::left() {
    pending_.cancel();
    if (!shown())
        return;
    const int count = shownCount_;
    panel_->fade(0, std::chrono::duration<double>(fadeOut).count());
    fading_.cancel();
    fading_ = services_.scheduler->after(fadeOut, [this, count] {
        if (shownCount_ == count && shown())
            panel_->detach();
    });
}

void HoverCardTracker::closeNow() {
    pending_.cancel();
    ++shownCount_;
    if (shown())
        panel_->detach();
}

void HoverCardTracker::follow() {
    if (shown() && anchor_.rectOnScreen() != placedAt_)
        place();
}

void HoverCardTracker::place() {
    const PopoverParent* parent = anchor_.parentWindow();
    const QSizeF size = panel_->contentSize();
    if (!parent || size.width() <= 0 || size.height() <= 0)
        return;
    const QRectF anchor = anchor_.rectOnScreen();
    // Recorded only once a frame can be set, so after an early return follow() still sees a moved
    // anchor and tries again.
    placedAt_ = anchor;
    panel_->setFrame(placement(anchor, parent->screenVisibleFrame().value_or(parent->frame()), size,
                               services_.keepClear ? services_.keepClear() : std::nullopt));
}

QRectF HoverCardTracker::placement(const QRectF& anchor, const QRectF& screen, const QSizeF& size,
                                   const std::optional<QRectF>& keepClear) {
    const double inset = 8;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. On a screen from 0 to 1000, a card 200 wide centred on 950 moves from 850 to 792.
    const double x =
        std::clamp(midX(anchor) - size.width() / 2, minX(screen) + inset,
                   std::max(minX(screen) + inset, maxX(screen) - inset - size.width()));
    // Here y grows upwards, so below means subtracting. With the anchor's bottom at 100 and the
    // screen's at 0, a card 60 high starts at 36 and fits; one 90 high would start at 6, inside
    // the inset, and goes above.
    const QRectF below(x, minY(anchor) - gap - size.height(), size.width(), size.height());
    const QRectF above(x, maxY(anchor) + gap, size.width(), size.height());
    if (minY(below) < minY(screen) + inset)
        return above;
    if (keepClear && below.intersects(*keepClear) && maxY(above) <= maxY(screen) - inset)
        return above;
    return below;
}
