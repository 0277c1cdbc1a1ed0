/*
 * Checks a seven-dot mark in two stages, first as plain numbers and then as pixels. The static
 * functions give each dot's centre, diameter and opacity for a phase, or for a still picture when
 * there is no phase. The second test paints the item at a fixed clock time and reads the alpha at
 * those same centres.
 */
#include "deepsearch/DeepSearchMark.h"
#include "support/FakeClock.h"

#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Five seconds after the reference date the phase is 7: a whole turn, the top dot brightest.
const QDateTime wholeTurn(QDate(2001, 1, 1), QTime(0, 0, 5), QTimeZone::utc());

int alphaAt(const QImage& image, QPointF point) {
    return qAlpha(image.pixel(point.toPoint()));
}

TEST(DeepSearchMark, TheBrightestDotLeadsAndTheOthersFadeBehindIt) {
    // Lengths scale with the box: 5.2 is 0.2 of 26, and the ring's radius of 9.36 is 0.36 of it,
    // around a centre at 13.
    const auto dots = DeepSearchMark::dots(QSizeF(26, 26), 0.0);
    ASSERT_EQ(dots.size(), 7u);
    EXPECT_DOUBLE_EQ(dots[1].diameter, 5.2);
    EXPECT_NEAR(dots[1].center.y(), 13 - 9.36, 1e-9);
    EXPECT_NEAR(dots[2].center.x(), 13 + 9.36 * std::sin(M_PI / 3), 1e-9);
    EXPECT_DOUBLE_EQ(dots[0].opacity, 1);
    EXPECT_DOUBLE_EQ(dots[1].opacity, 1);
    // Opacity rises from 0.3 to 1 with the square of the dot's place: (1/6)² adds little, (5/6)²
    // most of it.
    EXPECT_NEAR(dots[2].opacity, 0.3 + 0.7 / 36, 1e-9);      // upper right: 0.319
    EXPECT_NEAR(dots[6].opacity, 0.3 + 0.7 * 25 / 36, 1e-9); // upper left: 0.786
    for (const auto& dot : DeepSearchMark::dots(QSizeF(18, 18), std::nullopt))
        EXPECT_EQ(dot.opacity, 1);
    EXPECT_NEAR(std::fmod(DeepSearchMark::phaseAt(wholeTurn), 1.0), 0, 1e-9);
}

TEST(DeepSearchMark, DrawsStillWithReducedMotionAndAnimatesOnlyWhileWorking) {
    FakeClock clock(wholeTurn);
    QQuickWindow window;
    DeepSearchMark mark(window.contentItem());
    mark.setClock(&clock);
    mark.setSize(QSizeF(26, 26));
    mark.setColor(Qt::white);
    const auto dots = DeepSearchMark::dots(QSizeF(26, 26), std::nullopt);
    const auto paint = [&] {
        QImage image(26, 26, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is cleared before any alpha is read.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        mark.paint(&painter);
        return image;
    };
    EXPECT_FALSE(mark.animating());
    mark.setWorking(true);
    EXPECT_TRUE(mark.animating());
    QImage image = paint();
    // The bounds follow opacity times 255: 255, about 81 and about 200.
    EXPECT_GT(alphaAt(image, dots[1].center), 240);
    EXPECT_LT(alphaAt(image, dots[2].center), 100);
    EXPECT_GT(alphaAt(image, dots[6].center), 180);

    mark.setReduceMotion(true);
    EXPECT_FALSE(mark.animating());
    image = paint();
    EXPECT_EQ(alphaAt(image, dots[2].center), alphaAt(image, dots[1].center));
}

} // namespace
