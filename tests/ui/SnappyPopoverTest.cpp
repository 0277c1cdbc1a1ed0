#include "ui/SnappyPopoverCoordinator.h"
#include "ui/ViewTestEnvironment.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using Coordinator = SnappyPopoverCoordinator;

// A window of the app (bottom-left frame).
struct FakeWindow : PopoverParent {
    bool visible = true;
    QRectF rect{500, 300, 368, 500};
    std::optional<QRectF> surface;
    std::optional<QRectF> marker;
    bool onboarding = false;
    int focusRequests = 0;
    int holds = 0;
    bool isVisible() const override { return visible; }
    QRectF frame() const override { return rect; }
    QRectF frameOnScreen() const override { return rect; }
    std::optional<QRectF> surfaceFrame() const override { return surface; }
    std::optional<QRectF> previewMarker() const override { return marker; }
    bool isOnboardingWindow() const override { return onboarding; }
    std::optional<QRectF> screenVisibleFrame() const override { return QRectF(0, 0, 1440, 876); }
    void holdFocus() override { ++holds; }
    void focusIfNoneFocused() override { ++focusRequests; }
};

// The child window: what was shown, where and how.
struct FakePanel : PopoverPanel {
    bool visible = false;
    bool key = false;
    QRectF rect;
    QSizeF size{200, 100};
    double opacity = 0;
    int roots = 0;
    int popIns = 0;
    std::vector<QRectF> frames;
    PopoverParent* parent = nullptr;
    bool isVisible() const override { return visible; }
    QRectF frame() const override { return rect; }
    QRectF frameOnScreen() const override { return rect; }
    std::optional<QRectF> screenVisibleFrame() const override { return QRectF(0, 0, 1440, 876); }
    void setRoot(const PopoverContent&, bool, bool) override { ++roots; }
    QSizeF contentSize() const override { return size; }
    void setFrame(const QRectF& r) override {
        rect = r;
        frames.push_back(r);
    }
    void attach(PopoverParent& p) override {
        parent = &p;
        visible = true;
        opacity = 0;
    }
    void orderFront(bool makeKey) override { key = makeKey; }
    bool isKey() const override { return key; }
    void detach() override {
        visible = false;
        key = false;
        parent = nullptr;
    }
    void fade(double to, double) override { opacity = to; }
    void popIn(const QRectF&, const QRectF&) override { ++popIns; }
    void resize(QSizeF s) {
        size = s;
        if (sizeChanged)
            sizeChanged();
    }
};

struct FakeAnchor : PopoverAnchor {
    PopoverParent* window;
    QRectF rect{600, 700, 80, 20};
    explicit FakeAnchor(PopoverParent* w) : window(w) {}
    PopoverParent* parentWindow() const override { return window; }
    QRectF rectOnScreen() const override { return rect; }
};

struct FakeMonitors : PopoverMonitors {
    struct Entry : Token {
        FakeMonitors* owner;
        Handlers handlers;
        Entry(FakeMonitors* o, Handlers h) : owner(o), handlers(std::move(h)) {
            owner->live.push_back(this);
        }
        ~Entry() override { std::erase(owner->live, this); }
    };
    std::vector<Entry*> live;
    std::unique_ptr<Token> install(Handlers handlers) override {
        return std::make_unique<Entry>(this, std::move(handlers));
    }
    bool escape() {
        for (auto* e : std::vector<Entry*>(live.rbegin(), live.rend()))
            if (e->handlers.escape())
                return true;
        return false;
    }
    void click(QPointF p, PopoverParent* window) {
        for (auto* e : std::vector<Entry*>(live))
            e->handlers.mouseDown(p, window);
    }
};

struct Popover {
    FakeAnchor anchor;
    FakePanel* panel = nullptr;
    bool presented = false;
    int dismissals = 0;
    Coordinator coordinator;
    Coordinator::Options options;

    Popover(PopoverParent* window, Coordinator::Services services, Coordinator::Options o = {})
        : anchor(window), coordinator(anchor, withFactory(services)), options(o) {}

    Coordinator::Services withFactory(Coordinator::Services s) {
        s.makePanel = [this](const Coordinator::Options&) {
            auto p = std::make_unique<FakePanel>();
            panel = p.get();
            return p;
        };
        return s;
    }
    void set(bool on, int serial = 1) {
        presented = on;
        options.isPresented = on;
        PopoverContent content;
        content.serial = serial;
        coordinator.update(options, content, [this] {
            ++dismissals;
            presented = false;
        });
    }
    bool shown() const { return panel && panel->visible; }
};

struct SnappyPopoverTest : ::testing::Test {
    ViewTestEnvironment env;
    FakeWindow menu;
    FakeMonitors monitors;
    int closeAlls = 0;
    std::vector<QPointF> outside;

    Coordinator::Services services() {
        Coordinator::Services s;
        s.scheduler = &env.scheduler;
        s.clock = &env.scheduler.clock();
        s.reduceMotion = [this] {
            return env.reduceMotion;
        };
        s.recordingShortcut = [this] {
            return env.recordingShortcut;
        };
        s.pointer = [this] {
            return env.pointer;
        };
        s.monitors = &monitors;
        s.closeAll = [this] {
            ++closeAlls;
        };
        s.dismissOutside = [this](const QPointF& p) {
            outside.push_back(p);
        };
        return s;
    }
};

Coordinator::Options hoverCard() {
    Coordinator::Options o;
    o.interactive = false;
    return o;
}

TEST_F(SnappyPopoverTest, ShowsOnTheNextTurnAndFadesOut) {
    Popover list(&menu, services());
    list.set(true);
    EXPECT_FALSE(list.shown());
    env.advance(0);
    ASSERT_TRUE(list.shown());
    // A selector list drops 5 points below its anchor, aligned right, and takes the keys.
    EXPECT_EQ(list.panel->rect, QRectF(480, 595, 200, 100));
    EXPECT_TRUE(list.panel->key);
    EXPECT_EQ(list.panel->opacity, 1);

    list.set(false);
    EXPECT_TRUE(list.coordinator.closing());
    EXPECT_EQ(list.panel->opacity, 0);
    env.advance(79);
    EXPECT_TRUE(list.shown());
    env.advance(1);
    EXPECT_FALSE(list.shown());
    EXPECT_EQ(list.dismissals, 1);

    // Shown then hidden within one turn: never shown.
    Popover quick(&menu, services());
    quick.set(true);
    quick.set(false);
    env.advance(100);
    EXPECT_EQ(quick.panel, nullptr);
}

TEST_F(SnappyPopoverTest, AShowDuringTheFadeReopensWithTheNewestContent) {
    Popover list(&menu, services());
    list.set(true, 1);
    env.advance(0);
    list.set(false);
    env.advance(40);
    list.set(true, 2);
    env.advance(40);
    // The close ended and the popover came straight back with the new content.
    EXPECT_FALSE(list.coordinator.closing());
    env.advance(0);
    EXPECT_TRUE(list.shown());
    EXPECT_EQ(list.panel->roots, 2);
    EXPECT_EQ(list.dismissals, 0);
}

TEST_F(SnappyPopoverTest, OneHoverCardAtATimeUnlessNested) {
    Popover first(&menu, services(), hoverCard());
    Popover second(&menu, services(), hoverCard());
    first.set(true);
    env.advance(0);
    EXPECT_EQ(Coordinator::activeHoverPanel(), &first.coordinator);
    EXPECT_FALSE(first.panel->key); // information cards never take the keys

    // Another row's card closes the open one at once, without a fade.
    second.set(true);
    env.advance(0);
    EXPECT_FALSE(first.shown());
    EXPECT_EQ(first.dismissals, 1);
    EXPECT_EQ(Coordinator::activeHoverPanel(), &second.coordinator);

    // A card opened from inside the open card nests: both stay, and the outer one is active
    // again when the inner one closes.
    Popover inner(second.panel, services(), hoverCard());
    inner.set(true);
    env.advance(0);
    EXPECT_TRUE(second.shown());
    EXPECT_TRUE(inner.shown());
    EXPECT_EQ(inner.coordinator.outerHoverPanel(), &second.coordinator);
    inner.set(false);
    env.advance(80);
    EXPECT_EQ(Coordinator::activeHoverPanel(), &second.coordinator);
    EXPECT_EQ(Coordinator::shownHoverCard(), second.panel->rect);
}

TEST_F(SnappyPopoverTest, ContentRevisionDecidesReplacement) {
    Coordinator::Options o;
    o.contentRevision = 1;
    Popover card(&menu, services(), o);
    card.set(true);
    env.advance(0);
    EXPECT_EQ(card.panel->roots, 1);
    card.set(true);
    env.advance(0);
    EXPECT_EQ(card.panel->roots, 1); // same revision: the shown content stays
    card.options.contentRevision = 2;
    card.set(true);
    env.advance(0);
    EXPECT_EQ(card.panel->roots, 2);

    // Without a revision, a visible panel keeps its content.
    Popover plain(&menu, services());
    plain.set(true);
    env.advance(0);
    plain.set(true);
    env.advance(0);
    EXPECT_EQ(plain.panel->roots, 1);
}

TEST_F(SnappyPopoverTest, GrowingContentGlidesInWholePointsThenSnaps) {
    Popover list(&menu, services());
    list.set(true);
    env.advance(0);
    const QRectF before = list.panel->rect; // (480, 595, 200, 100)
    env.advance(500);
    list.panel->resize({200, 140});
    // The top edge stays; the frame grows over 0.2 s in whole points.
    EXPECT_TRUE(list.coordinator.resizing());
    env.advance(100);
    const QRectF mid = list.panel->rect;
    EXPECT_EQ(mid.y() + mid.height(), before.y() + before.height());
    EXPECT_GT(mid.height(), 100);
    EXPECT_LT(mid.height(), 140);
    EXPECT_EQ(mid.height(), std::round(mid.height()));
    // A second change within 0.2 s of the previous one snaps.
    list.panel->resize({200, 160});
    EXPECT_FALSE(list.coordinator.resizing());
    EXPECT_EQ(list.panel->rect, QRectF(480, 535, 200, 160));
    // Later changes glide again and end exactly on the target.
    env.advance(300);
    list.panel->resize({200, 180});
    env.advance(210);
    EXPECT_EQ(list.panel->rect, QRectF(480, 515, 200, 180));
    EXPECT_FALSE(list.coordinator.resizing());

    // The step itself: eased cubic, halves away from zero, the right edge held when it stays.
    EXPECT_EQ(Coordinator::resizeFrame({100, 100, 200, 100}, {90, 100, 210, 140}, 0.5),
              QRectF(91, 100, 209, 135));
    EXPECT_EQ(Coordinator::resizeFrame({100, 100, 200, 100}, {150, 100, 210, 140}, 1),
              QRectF(150, 100, 210, 140));
}

TEST_F(SnappyPopoverTest, LayoutAnimatingPanelsDeferTheirShrink) {
    Coordinator::Options o;
    o.animatesLayout = true;
    o.beside = true;
    menu.surface = QRectF(528, 300, 312, 491);
    Popover card(&menu, services(), o);
    card.anchor.rect = QRectF(528, 600, 312, 30);
    card.set(true);
    env.advance(0);
    // Beside the surface, 3 points right; the window carries 24-point margins around the card.
    EXPECT_EQ(card.coordinator.surfaceFrame(), QRectF(843, 554, 152, 76));
    EXPECT_EQ(card.panel->rect, QRectF(819, 530, 200, 100));
    env.advance(0);
    EXPECT_TRUE(card.coordinator.motion().on());

    card.panel->resize({200, 70});
    env.advance(499);
    EXPECT_EQ(card.panel->rect.height(), 100); // the card shrinks inside the old window first
    card.panel->resize({200, 120});            // a grow cancels the pending shrink
    EXPECT_EQ(card.panel->rect, QRectF(819, 510, 200, 120));
    env.advance(600);
    EXPECT_EQ(card.panel->rect.height(), 120);

    // A click in the transparent margin closes; one in the card or on the anchor does not.
    monitors.click(QPointF(900, 560), &menu);
    EXPECT_FALSE(card.coordinator.closing());
    monitors.click(QPointF(830, 560), &menu);
    EXPECT_TRUE(card.coordinator.closing());
    EXPECT_EQ(outside.size(), 1u);
    EXPECT_EQ(menu.holds, 1);
}

TEST_F(SnappyPopoverTest, SideCardsBesideTheOnboardingPreview) {
    FakeWindow onboarding;
    onboarding.rect = QRectF(0, 0, 1000, 700);
    onboarding.onboarding = true;
    Coordinator::Options o;
    o.beside = true;
    // From a row of the menu preview: the leading side, 3 points left of the scaled preview.
    onboarding.marker = QRectF(500, 100, 312, 400);
    Popover fromPreview(&onboarding, services(), o);
    fromPreview.anchor.rect = QRectF(520, 400, 280, 30);
    fromPreview.set(true);
    env.advance(0);
    EXPECT_DOUBLE_EQ(fromPreview.panel->rect.x(), 812 - 312 * 0.86 - 200 - 3);
    EXPECT_EQ(fromPreview.panel->rect.y(), 330);

    // Elsewhere in the onboarding window: kept within its width, 8 points in.
    onboarding.marker.reset();
    Popover plain(&onboarding, services(), o);
    plain.anchor.rect = QRectF(900, 400, 90, 30);
    plain.set(true);
    env.advance(0);
    EXPECT_EQ(plain.panel->rect.x(), 1000 - 200 - 8);
}

TEST_F(SnappyPopoverTest, MonitorsCloseOnOutsideClicksAndEscape) {
    Popover list(&menu, services());
    list.set(true);
    env.advance(0);
    monitors.click(QPointF(500, 600), nullptr); // in the panel
    monitors.click(QPointF(610, 705), &menu);   // on the anchor: its control decides
    EXPECT_FALSE(list.coordinator.closing());
    EXPECT_TRUE(outside.empty());

    // Escape while a shortcut is being recorded belongs to the recorder.
    env.recordingShortcut = true;
    EXPECT_FALSE(monitors.escape());
    EXPECT_FALSE(list.coordinator.closing());
    env.recordingShortcut = false;
    EXPECT_TRUE(monitors.escape());
    EXPECT_FALSE(list.presented);
    env.advance(80);
    EXPECT_FALSE(list.shown());
    EXPECT_TRUE(monitors.live.empty());

    // A click in another application closes the whole menu.
    list.set(true);
    env.advance(0);
    monitors.live.front()->handlers.elsewhereMouseDown();
    EXPECT_EQ(closeAlls, 1);
    EXPECT_TRUE(list.coordinator.closing());
}

TEST_F(SnappyPopoverTest, ReduceMotionSnapsButKeepsFades) {
    env.reduceMotion = true;
    Coordinator::Options o;
    o.popsIn = true;
    Popover list(&menu, services(), o);
    list.set(true);
    env.advance(0);
    EXPECT_EQ(list.panel->popIns, 0);
    EXPECT_EQ(list.panel->opacity, 1);
    env.advance(500);
    list.panel->resize({200, 140});
    EXPECT_FALSE(list.coordinator.resizing());
    EXPECT_EQ(list.panel->rect.height(), 140);
}

} // namespace
