#include "ui/PillThumb.h"
#include "ui/ViewTestEnvironment.h"

#include <gtest/gtest.h>

namespace {

TEST(PillThumb, JumpsWhenItAppearsGlidesAfterwards) {
    ViewTestEnvironment env;
    PillThumb thumb;
    const QRectF today(0, 0, 40, 20), week(42, 2, 36, 16), month(80, 0, 44, 20);

    // Not laid out yet: the target waits for the first layout, which places it without a glide.
    thumb.move(today);
    EXPECT_FALSE(thumb.placed());
    thumb.setSize({124, 20});
    EXPECT_TRUE(thumb.placed());
    EXPECT_EQ(thumb.current(), today);

    // Later moves glide from where the thumb is on screen, also from the middle of a glide.
    thumb.move(week);
    EXPECT_TRUE(thumb.gliding());
    env.advance(60);
    const QRectF midway = thumb.current();
    EXPECT_GT(midway.x(), 0);
    EXPECT_LT(midway.x(), 42);
    thumb.move(month);
    env.advance(10);
    EXPECT_GT(thumb.current().x(), midway.x());
    env.advance(1000);
    EXPECT_FALSE(thumb.gliding());
    EXPECT_EQ(thumb.current(), month);

    // Hidden, then shown again: a jump. A resize snaps it too.
    thumb.move(std::nullopt);
    EXPECT_FALSE(thumb.placed());
    thumb.move(today);
    EXPECT_FALSE(thumb.gliding());
    EXPECT_EQ(thumb.current(), today);
    thumb.move(week);
    thumb.setSize({130, 20});
    EXPECT_FALSE(thumb.gliding());
    EXPECT_EQ(thumb.current(), week);

    // With less motion it always jumps.
    env.reduceMotion = true;
    thumb.move(month);
    EXPECT_FALSE(thumb.gliding());
    EXPECT_EQ(thumb.current(), month);
}

} // namespace
