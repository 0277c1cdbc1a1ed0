#include "menu/panel/HarnessHover.h"
#include "menu/panel/HoverAim.h"
#include "ui/CursorGate.h"
#include "ui/Flag.h"
#include "ui/HoverButton.h"
#include "ui/RowHover.h"
#include "ui/ViewTestEnvironment.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// A hover card to the right of the rows (global coordinates, y down).
const QRectF card(400, 100, 200, 300);

struct HoverTest : ::testing::Test {
    ViewTestEnvironment env;
    std::optional<QRectF> shown;

    void SetUp() override {
        HoverAim::setCardSource([this] { return shown; });
    }
    void TearDown() override {
        // Ends any aim still in flight so the next test starts settled.
        env.pointer = card.center();
        env.advance(2000);
        HoverAim::setCardSource({});
    }

    // Moves the pointer along a path: at each time (ms from now) to each point.
    void walk(const std::vector<std::pair<int, QPointF>>& path) {
        int now = 0;
        for (const auto& [at, point] : path) {
            env.advance(at - now);
            now = at;
            env.pointer = point;
        }
    }
};

TEST_F(HoverTest, ButtonFillAndCursorGate) {
    const struct {
        bool pressed, hovered, selected;
        double fill;
    } fills[] = {{false, false, false, 0},    {false, false, true, 0.065},
                 {false, true, false, 0.055}, {false, true, true, 0.09},
                 {true, false, true, 0.13},   {true, true, false, 0.13}};
    for (const auto& f : fills)
        EXPECT_EQ(HoverButton::fillOpacity(f.pressed, f.hovered, f.selected), f.fill);

    EXPECT_TRUE(CursorGate::armed());
    env.pointer = QPointF(100, 100);
    CursorGate::arm();
    env.pointer = QPointF(102, 100);
    EXPECT_FALSE(CursorGate::armed());
    EXPECT_FALSE(CursorGate::armed()); // within 2 points (inclusive) it stays shut
    env.pointer = QPointF(101.5, 101.5);
    EXPECT_TRUE(CursorGate::armed());
    env.pointer = QPointF(100, 100);
    EXPECT_TRUE(CursorGate::armed()); // open until the next arm
}

TEST_F(HoverTest, RowsShareOneHoverBoxAndTogglePins) {
    Flag hover, pinned;
    RowHover::entered(hover, "a");
    RowHover::entered(hover, "b");
    RowHover::left(hover, "a"); // a late exit of the row before
    EXPECT_EQ(hover.value().toString(), "b");
    RowHover::left(hover, "b");
    EXPECT_FALSE(hover.value().isValid());

    RowHover::clicked(pinned, "a");
    RowHover::clicked(pinned, "b");
    EXPECT_EQ(pinned.value().toString(), "b");
    RowHover::clicked(pinned, "b");
    EXPECT_FALSE(pinned.value().isValid());
}

TEST_F(HoverTest, CardTiming) {
    HarnessHover row;
    // A pointer resting on the row shows the card 0.1 s after the enter.
    row.rowEntered();
    env.advance(99);
    EXPECT_FALSE(row.showing());
    env.advance(1);
    EXPECT_TRUE(row.showing());
    // Onto the card within 0.12 s: it stays; 0.12 s after neither is hovered, it goes.
    row.rowLeft();
    env.advance(60);
    row.setCardHovered(true);
    env.advance(500);
    EXPECT_TRUE(row.showing());
    row.setCardHovered(false);
    env.advance(119);
    EXPECT_TRUE(row.showing());
    env.advance(1);
    EXPECT_FALSE(row.showing());

    // Crossing a row in under 0.1 s never shows its card.
    HarnessHover crossed;
    crossed.rowEntered();
    env.advance(90);
    crossed.rowLeft();
    env.advance(500);
    EXPECT_FALSE(crossed.showing());
}

TEST_F(HoverTest, AimPaths) {
    const QPointF row(300, 250);
    const struct {
        const char* name;
        std::vector<std::pair<int, QPointF>> path;
        bool arrived;
        int endsBy; // ms
    } cases[] = {
        {"straight to the card", {{40, {350, 250}}, {90, {410, 250}}}, true, 100},
        {"stops short", {{40, {350, 250}}}, false, 300},
        {"wanders above the card's reach", {{40, {350, 80}}}, false, 50},
        {"backwards", {{40, {250, 250}}}, false, 50},
        {"too slow to arrive",
         {{40, {303, 250}},  {90, {306, 250}},  {140, {309, 250}}, {190, {312, 250}},
          {240, {315, 250}}, {290, {318, 250}}, {340, {321, 250}}, {390, {324, 250}},
          {440, {327, 250}}, {490, {330, 250}}, {540, {333, 250}}, {590, {336, 250}},
          {640, {339, 250}}, {690, {342, 250}}, {740, {345, 250}}, {790, {348, 250}},
          {840, {351, 250}}, {890, {354, 250}}, {940, {357, 250}}, {990, {360, 250}}},
         false,
         1000},
    };
    for (const auto& c : cases) {
        shown = card;
        env.pointer = row;
        std::optional<bool> outcome, waiter;
        int endedAt = -1;
        int elapsed = 0;
        ASSERT_TRUE(HoverAim::follow([&](bool arrived) {
            outcome = arrived;
            endedAt = elapsed;
        }));
        HoverAim::whenSettled([&](bool arrived) { waiter = arrived; });
        auto tick = [&] {
            elapsed += 10;
            env.advance(10);
        };
        for (const auto& [at, point] : c.path) {
            while (elapsed < at)
                tick();
            env.pointer = point;
        }
        while (elapsed < 1200 && !outcome)
            tick();
        ASSERT_TRUE(outcome) << c.name;
        EXPECT_EQ(*outcome, c.arrived) << c.name;
        EXPECT_EQ(waiter, outcome) << c.name;
        EXPECT_EQ(endedAt, c.endsBy) << c.name;
        EXPECT_FALSE(HoverAim::inFlight()) << c.name;
    }
}

TEST_F(HoverTest, TriangleEdgesCountAsHeading) {
    // From (300, 250) toward the left edge, widened to y 88 and 412.
    EXPECT_TRUE(HoverAim::heading({300, 250}, {350, 169}, card));
    EXPECT_TRUE(HoverAim::heading({300, 250}, {400, 88}, card));
    EXPECT_FALSE(HoverAim::heading({300, 250}, {350, 168}, card));
    EXPECT_TRUE(HoverAim::heading({300, 250}, {399, 410}, card));
    // From the right of the card's middle the near edge is its right edge.
    EXPECT_TRUE(HoverAim::heading({700, 250}, {650, 250}, card));
    EXPECT_FALSE(HoverAim::heading({700, 250}, {750, 250}, card));
}

TEST_F(HoverTest, AimsSupersedeAndSettle) {
    // Without a shown card nothing is followed, and a waiter runs at once.
    EXPECT_FALSE(HoverAim::follow([](bool) {}));
    std::optional<bool> at;
    HoverAim::whenSettled([&](bool arrived) { at = arrived; });
    EXPECT_EQ(at, false);

    shown = card;
    env.pointer = QPointF(300, 250);
    std::vector<std::string> order;
    HoverAim::follow([&](bool a) { order.push_back(a ? "first arrived" : "first ended"); });
    HoverAim::whenSettled([&](bool) { order.push_back("first waiter"); });
    HoverAim::follow([&](bool a) { order.push_back(a ? "second arrived" : "second ended"); });
    EXPECT_EQ(order, (std::vector<std::string>{"first ended", "first waiter"}));
    EXPECT_TRUE(HoverAim::inFlight());
    env.pointer = card.center();
    env.advance(50);
    EXPECT_EQ(order.back(), "second arrived");
}

TEST_F(HoverTest, NeighbourClaimsWaitForTheAim) {
    HarnessHover row, neighbour;
    int claims = 0;
    QObject::connect(&neighbour, &HarnessHover::claimRequested, [&] { ++claims; });
    row.rowEntered();
    env.advance(100);
    ASSERT_TRUE(row.showing());
    shown = card;

    // Leaving toward the card across the neighbour: it highlights, the card stays, no claim.
    env.pointer = QPointF(300, 250);
    row.rowLeft();
    neighbour.rowEntered();
    EXPECT_TRUE(neighbour.highlighted());
    EXPECT_EQ(claims, 0);
    env.advance(200);
    EXPECT_TRUE(row.showing());
    // Arriving at the card drops the neighbour's claim; the card stays open.
    env.pointer = card.center();
    env.advance(50);
    EXPECT_EQ(claims, 0);
    EXPECT_TRUE(row.showing());

    // Back off the card, a pointer that stops short gives up: the card hides at once and the
    // still-highlighted neighbour claims the hover.
    row.setCardHovered(true);
    env.advance(50);
    env.pointer = QPointF(300, 250);
    row.setCardHovered(false);
    neighbour.rowEntered();
    env.advance(240);
    EXPECT_TRUE(row.showing());
    env.advance(10);
    EXPECT_FALSE(row.showing());
    EXPECT_EQ(claims, 1);
}

} // namespace
