#include "onboarding/kit/HoverCardTracker.h"
#include "support/FakeScheduler.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

struct FakeWindow : PopoverParent {
    bool isVisible() const override { return true; }
    QRectF frame() const override { return {400, 300, 680, 594}; }
    QRectF frameOnScreen() const override { return frame(); }
    std::optional<QRectF> screenVisibleFrame() const override { return QRectF(0, 0, 1440, 876); }
};

// The card's window: shown or not, its opacity and how often it appeared.
struct FakePanel : PopoverPanel {
    bool visible = false;
    double opacity = 0;
    int popIns = 0;
    QRectF rect;
    bool isVisible() const override { return visible; }
    QRectF frame() const override { return rect; }
    QRectF frameOnScreen() const override { return rect; }
    std::optional<QRectF> screenVisibleFrame() const override { return std::nullopt; }
    void setRoot(const PopoverContent&, bool, bool) override {}
    QSizeF contentSize() const override { return {180, 60}; }
    void setFrame(const QRectF& r) override { rect = r; }
    void attach(PopoverParent&) override {
        visible = true;
        opacity = 0;
    }
    void orderFront(bool) override {}
    bool isKey() const override { return false; }
    void detach() override { visible = false; }
    void fade(double to, double) override { opacity = to; }
    void popIn(const QRectF&, const QRectF&) override { ++popIns; }
};

struct FakeAnchor : PopoverAnchor {
    FakeWindow* window;
    QRectF rect;
    FakeAnchor(FakeWindow* w, QRectF r) : window(w), rect(r) {}
    PopoverParent* parentWindow() const override { return window; }
    QRectF rectOnScreen() const override { return rect; }
};

// One tile with its card on the fake clock.
struct Tile {
    FakeAnchor anchor;
    FakePanel* panel = nullptr;
    HoverCardTracker card;
    Tile(FakeScheduler& scheduler, FakeWindow& window, QRectF rect)
        : anchor(&window, rect),
          card(anchor, {&scheduler, [this] {
                            auto made = std::make_unique<FakePanel>();
                            panel = made.get();
                            return std::unique_ptr<PopoverPanel>(std::move(made));
                        }}) {
        PopoverContent content;
        content.serial = 1;
        card.setContent(content);
    }
    bool open() const { return panel && panel->visible; }
};

struct HoverCards : ::testing::Test {
    FakeScheduler scheduler;
    FakeWindow window;
    Tile a{scheduler, window, {500, 600, 140, 164}};
    Tile b{scheduler, window, {654, 600, 140, 164}};
};

TEST_F(HoverCards, OpensOnlyAfterThePointerRests) {
    a.card.entered();
    scheduler.advance(60ms);
    a.card.left();
    scheduler.advance(200ms);
    EXPECT_FALSE(a.open());

    a.card.entered();
    scheduler.advance(99ms);
    EXPECT_FALSE(a.open());
    scheduler.advance(1ms);
    ASSERT_TRUE(a.open());
    EXPECT_EQ(a.panel->opacity, 1);
    EXPECT_EQ(a.panel->popIns, 1);
    EXPECT_EQ(HoverCardTracker::open(), &a.card);
    // Centred under its tile.
    EXPECT_EQ(a.panel->rect, QRectF(500 + 70 - 90, 600 - 4 - 60, 180, 60));
}

TEST_F(HoverCards, LeavingFadesThenCloses) {
    a.card.entered();
    scheduler.advance(100ms);
    a.card.left();
    EXPECT_TRUE(a.open());
    EXPECT_EQ(a.panel->opacity, 0);
    scheduler.advance(59ms);
    EXPECT_TRUE(a.open());
    scheduler.advance(1ms);
    EXPECT_FALSE(a.open());

    // Back within the fade: the card closes at the fade's end and comes back, appearing again.
    a.card.entered();
    scheduler.advance(100ms);
    a.card.left();
    scheduler.advance(30ms);
    a.card.entered();
    scheduler.advance(30ms);
    EXPECT_FALSE(a.open());
    scheduler.advance(70ms);
    EXPECT_TRUE(a.open());
    EXPECT_EQ(a.panel->popIns, 3);
}

TEST_F(HoverCards, OneCardAtATime) {
    // The focus moved on without the pointer leaving: the newer card closes the older at once.
    a.card.entered();
    scheduler.advance(100ms);
    b.card.entered();
    scheduler.advance(99ms);
    EXPECT_TRUE(a.open());
    scheduler.advance(1ms);
    EXPECT_FALSE(a.open());
    EXPECT_TRUE(b.open());
    EXPECT_EQ(HoverCardTracker::open(), &b.card);
}

TEST_F(HoverCards, TurningItOffClosesAtOnceAndKeepsItShut) {
    a.card.entered();
    scheduler.advance(100ms);
    a.card.setEnabled(false);
    EXPECT_FALSE(a.open());
    a.card.entered();
    scheduler.advance(500ms);
    EXPECT_FALSE(a.open());
    // Turned off while waiting: the pending show is dropped.
    a.card.setEnabled(true);
    a.card.entered();
    scheduler.advance(50ms);
    a.card.setEnabled(false);
    a.card.setEnabled(true);
    scheduler.advance(100ms);
    EXPECT_FALSE(a.open());
}

// The page scrolled under an open card: it moves with its tile. A closed one stays unplaced.
TEST_F(HoverCards, AnOpenCardFollowsItsTile) {
    a.card.entered();
    scheduler.advance(100ms);
    ASSERT_TRUE(a.open());
    a.anchor.rect.translate(0, 120);
    a.card.follow();
    EXPECT_EQ(a.panel->rect, QRectF(500 + 70 - 90, 720 - 4 - 60, 180, 60));

    a.card.closeNow();
    a.anchor.rect.translate(0, -120);
    a.card.follow();
    EXPECT_EQ(a.panel->rect, QRectF(500 + 70 - 90, 720 - 4 - 60, 180, 60));
}

TEST(HoverCardTracker, StaysOnTheScreen) {
    const QRectF screen(0, 0, 1440, 876);
    // Near the left edge it moves right; with no room below it goes above the anchor.
    EXPECT_EQ(HoverCardTracker::placement({0, 400, 40, 40}, screen, {180, 60}),
              QRectF(8, 400 - 4 - 60, 180, 60));
    EXPECT_EQ(HoverCardTracker::placement({700, 20, 40, 40}, screen, {180, 60}),
              QRectF(630, 64, 180, 60));
}

} // namespace
