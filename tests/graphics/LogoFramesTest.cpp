/*
 * Checks a store of drawn pictures, one for each step of the logo's turn. An angle is first
 * reduced to a step; the store then returns the picture for that step and size, calling the given
 * draw function when it holds none. Counting those calls shows whether a picture was kept or drawn
 * again. Smooth pictures test the packing, and noise tests the limit on memory.
 */
#include "graphics/LogoFrames.h"

#include <gtest/gtest.h>
#include <numbers>
#include <random>

namespace {

constexpr double step = 2 * std::numbers::pi / LogoFrames::steps;

// A picture with a transparent margin, soft edges and shading in every channel.
QImage shaded(QSize pixels, int seed) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int y = 10; y < pixels.height() - 7; ++y)
        for (int x = 5; x < pixels.width() - 12; ++x) {
            // Colours are taken modulo the alpha so that none exceeds it, as a premultiplied pixel
            // requires. The left column and top row get alpha 90 as a soft edge.
            const int a = x == 5 || y == 10 ? 90 : 255;
            image.setPixel(x, y, qRgba((x * 3 + seed) % a, (y * 5) % a, (x * y + seed) % a, a));
        }
    return image;
}

// Random colours leave a packer next to nothing to shorten. Alpha is forced to 255, at which
// premultiplying changes no channel.
QImage noise(QSize pixels, unsigned seed) {
    std::mt19937 random(seed);
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            image.setPixel(x, y, qPremultiply(random() | 0xff000000u));
    return image;
}

} // namespace

TEST(LogoFrames, AnAngleShowsItsNearestStepInAnyTurn) {
    const std::vector<std::pair<double, int>> cases = {
        {0, 0},
        {step * 0.49, 0},
        {step * 0.51, 1},
        {step * 17, 17},
        {step * (LogoFrames::steps - 0.4), 0}, // nearest is the next turn's first
        {-step * 0.4, 0},
        {-step * 3, LogoFrames::steps - 3},
        {2 * std::numbers::pi * 5 + step * 7, 7},
    };
    for (const auto& [angle, expected] : cases)
        EXPECT_EQ(LogoFrames::step(angle), expected) << angle;
    // A step's own angle must come back as that step, so rounding in the conversion may not push
    // it into a neighbour.
    for (const int s : {0, 1, 119, LogoFrames::steps - 1})
        EXPECT_EQ(LogoFrames::step(LogoFrames::angle(s)), s);
}

// A kept picture comes back exactly as drawn, edges and margin too, and is drawn only once; a
// picture of another size starts again.
TEST(LogoFrames, KeepsEachStepAsDrawn) {
    LogoFrames frames;
    const QSize pixels(60, 40);
    int draws = 0;
    const auto draw = [&](int seed, QSize size) {
        return [&draws, seed, size] {
            ++draws;
            return shaded(size, seed);
        };
    };
    for (const int s : {3, 4, 3, 4})
        EXPECT_EQ(frames.picture(s, pixels, draw(s, pixels)), shaded(pixels, s)) << s;
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(frames.kept(), 2);
    EXPECT_GT(frames.bytes(), 0);
    // One picture is 60 × 40 × 4 = 9600 bytes unpacked; the two together must stay under 2400.
    EXPECT_LT(frames.bytes(), 60 * 40 * 4 / 4) << "two pictures packed";

    const QImage blank = [&] {
        QImage i(pixels, QImage::Format_ARGB32_Premultiplied);
        i.fill(Qt::transparent);
        return i;
    }();
    frames.picture(9, pixels, [&] {
        ++draws;
        return blank;
    });
    // The draw function offered here would give a different picture, so getting the blank one back
    // shows that it was kept.
    EXPECT_EQ(frames.picture(9, pixels, draw(9, pixels)), blank) << "a blank picture is kept too";
    EXPECT_EQ(draws, 3);

    const QSize larger(120, 80);
    EXPECT_EQ(frames.picture(3, larger, draw(3, larger)), shaded(larger, 3));
    EXPECT_EQ(draws, 4) << "drawn again at the new size";
    EXPECT_EQ(frames.kept(), 1);

    frames.clear();
    EXPECT_EQ(frames.kept(), 0);
    EXPECT_EQ(frames.bytes(), 0);
}

// Pictures that do not compress fill the budget; past it each is drawn whenever it shows.
TEST(LogoFrames, KeepsNoMoreThanItsBudget) {
    LogoFrames frames;
    const QSize pixels(240, 180);
    int draws = 0;
    // The second round tells kept steps from the rest. A store that dropped its oldest picture to
    // make room would miss on every step here, as the steps come round in the same order.
    for (int round = 0; round < 2; ++round)
        for (int s = 0; s < LogoFrames::steps; ++s)
            ASSERT_EQ(frames.picture(s, pixels,
                                     [&] {
                                         ++draws;
                                         return noise(pixels, unsigned(s));
                                     }),
                      noise(pixels, unsigned(s)));
    EXPECT_LE(frames.bytes(), LogoFrames::budget);
    // An unpacked picture is 172,800 bytes and the slack allowed is 216,000, so the store may stop
    // short of its budget by little more than one picture.
    EXPECT_GT(frames.bytes(), LogoFrames::budget - 240 * 180 * 5);
    EXPECT_LT(frames.kept(), LogoFrames::steps);
    // Round one draws every step and round two draws those not kept: steps + (steps − kept).
    EXPECT_EQ(draws, 2 * LogoFrames::steps - frames.kept());
}
