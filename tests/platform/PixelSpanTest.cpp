#include "platform/PixelSpan.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    int screenPoints;
    int screenPixels;
    qreal scale;
};

// A strip of 71 points at the right edge of common screens and scales: it ends on the screen's
// last device pixel, never past it, and grows by at most two points to get there.
TEST(PixelSpan, EndsOnTheScreensLastDevicePixel) {
    const Case cases[] = {
        {1093, 1366, 1.25}, {911, 1366, 1.5},   {1280, 1920, 1.5},
        {1707, 2560, 1.5},  {1536, 1920, 1.25}, {2048, 2560, 1.25},
        {1097, 1920, 1.75}, {1920, 1920, 1.0},  {960, 1920, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screenPixels << " px at " << c.scale);
        const PixelSpan::Span span =
            PixelSpan::flushRight(c.screenPoints, 71, c.scale, c.screenPixels);
        EXPECT_EQ(PixelSpan::device(span.left, c.scale) + PixelSpan::device(span.width, c.scale),
                  c.screenPixels);
        EXPECT_GE(span.width, 71);
        EXPECT_LE(span.width, 73);
        EXPECT_LE(span.left + span.width, c.screenPoints + 1);
    }
}

TEST(PixelSpan, KeepsThePlainSpanWhereItAlreadyEndsOnTheEdge) {
    EXPECT_EQ(PixelSpan::flushRight(1920, 71, 1.0, 1920), (PixelSpan::Span{1849, 71}));
    EXPECT_EQ(PixelSpan::flushRight(1536, 71, 1.25, 1920), (PixelSpan::Span{1465, 71}));
}

// At 1.75 no span of 71 to 73 points ends on pixel 1002 of a screen of 573 points: the strip
// ends one pixel inside it, never one past it.
TEST(PixelSpan, EndsJustInsideWhereNoSpanEndsOnTheEdge) {
    const PixelSpan::Span span = PixelSpan::flushRight(573, 71, 1.75, 1002);
    EXPECT_EQ(PixelSpan::device(span.left, 1.75) + PixelSpan::device(span.width, 1.75), 1001);
}

} // namespace
