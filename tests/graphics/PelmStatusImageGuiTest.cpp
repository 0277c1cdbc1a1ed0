/*
 * Checks the status bar pictures and the two vector shapes beside them by sampling what they draw.
 * Used and budget become a fraction, the fraction fills the mark from the bottom, and single
 * pixels of the rendered image show which parts are solid, dimmed or empty. The sample points are
 * given in points and multiplied by the render scale, so they hold for a picture 17 × 15 points in
 * size. The shapes are tested through their bounds and the centre of their ink.
 */
#include "graphics/PelmMark.h"
#include "graphics/PelmStatusImage.h"
#include "graphics/PelmWordmark.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr double scale = 4;

// Alpha of the pixel under a point (in points) of an image drawn at 4 pixels a point.
int alphaAt(const QImage& image, double x, double y) {
    // Truncation picks the pixel containing the point: x 3.284 becomes column 13, y 5 row 20.
    return qAlpha(image.pixel(int(x * scale), int(y * scale)));
}

// A point in the stem of the mark, above and below the half-way line of the mark rectangle.
constexpr double stemX = 0.35 + 0.18 * 16.3;
constexpr double upperY = 5, lowerY = 10;
// The unfilled part is drawn at 35 % opacity: 0.35 × 255 = 89.25, so alpha 89.
const int dimmed = int(std::lround(0.35 * 255));

} // namespace

TEST(PelmStatusImage, FractionTable) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A budget of zero counts as used up, even with nothing used. A missing, negative, infinite or
    // NaN value gives an empty gauge instead, and ordinary ratios are held between 0 and 1.
    const struct {
        std::optional<double> used, budget;
        double expected;
    } cases[] = {{5, 10, 0.5}, {15, 10, 1},           {-3, 10, 0},          {5, 0, 1},
                 {0, 0, 1},    {std::nullopt, 10, 0}, {5, std::nullopt, 0}, {5, -1, 0},
                 {nan, 10, 0}, {5, inf, 0},           {inf, 10, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(PelmStatusImage::fraction(c.used, c.budget), c.expected)
            << c.used.value_or(-99) << " / " << c.budget.value_or(-99);
}

TEST(PelmStatusImage, GaugeFillsTheMarkFromTheBottom) {
    const struct {
        std::optional<double> used, budget;
        int upper, lower;
    } cases[] = {
        {std::nullopt, std::nullopt, dimmed, dimmed}, {5, 10, dimmed, 255}, {15, 10, 255, 255}};
    for (const auto& c : cases) {
        const QImage image = PelmStatusImage::image(c.used, c.budget).render(scale);
        EXPECT_NEAR(alphaAt(image, stemX, upperY), c.upper, 2) << c.used.value_or(-1);
        EXPECT_NEAR(alphaAt(image, stemX, lowerY), c.lower, 2) << c.used.value_or(-1);
        EXPECT_EQ(alphaAt(image, 16.8, 14.8), 0) << "outside the mark";
    }
    // f = 0.5 puts the boundary at y = 7.5: the pixel rows either side differ.
    const QImage half = PelmStatusImage::image(5, 10).render(scale);
    // At 4 pixels a point row 29 covers y 7.25 to 7.5 and row 30 covers 7.5 to 7.75, so the edge
    // falls exactly between them and neither row is a blend.
    EXPECT_NEAR(qAlpha(half.pixel(int(stemX * scale), 29)), dimmed, 2);
    EXPECT_NEAR(qAlpha(half.pixel(int(stemX * scale), 30)), 255, 2);
}

TEST(PelmStatusImage, TemplatesTakeTheBarColourAndKeepTheirSize) {
    for (const StatusImage& image :
         {PelmStatusImage::image(1, 2), PelmStatusImage::signInWarning()}) {
        EXPECT_EQ(image.size, QSizeF(17, 15));
        EXPECT_TRUE(image.isTemplate);
        const QImage drawn = image.render(2, Qt::white);
        EXPECT_EQ(drawn.size(), QSize(34, 30));
        // The image carries its pixel ratio, so 34 × 30 pixels still lay out as 17 × 15 points.
        EXPECT_EQ(drawn.deviceIndependentSize(), QSizeF(17, 15));
        // The sample is low in the stem, which a half-full gauge fills, so the colour must come
        // out opaque as well as white.
        const QColor solid = QColor::fromRgba(drawn.pixel(int(stemX * 2), int(lowerY * 2)));
        EXPECT_EQ(solid, QColor(Qt::white));
    }
    EXPECT_TRUE(PelmStatusImage::restartWarning().isTemplate);
    EXPECT_EQ(PelmStatusImage::signInWarning().accessibilityDescription, "Sign in to Pelm Corvane");
    EXPECT_EQ(PelmStatusImage::restartWarning().accessibilityDescription,
              "Sessions need a restart");
}

// A template has a single colour, so without the cleared gap the slash would merge with the bowl
// it crosses.
TEST(PelmStatusImage, SignInSlashStandsFreeOfTheMark) {
    const QImage image = PelmStatusImage::signInWarning().render(scale);
    // On the slash, half-way, where it crosses the bowl.
    EXPECT_EQ(alphaAt(image, 9.35, 7.6), 255);
    // 1.15 pt beside it, in the gap erased through the bowl.
    EXPECT_LT(alphaAt(image, 8.55, 8.43), 20);
    // Away from the slash the mark is solid.
    EXPECT_EQ(alphaAt(image, stemX, lowerY), 255);
}

TEST(PelmMark, StretchesToTheRectangle) {
    const QRectF rect(10, 20, 200, 50);
    const QRectF bounds = PelmMark::path(rect).boundingRect();
    // The two axes scale separately, unlike the wordmark's. In this rectangle the mark spans x
    // from 22 to 210 and ends at y 69.
    EXPECT_NEAR(bounds.right(), rect.right(), 1e-9);
    EXPECT_NEAR(bounds.left(), 10 + 0.06 * 200, 1e-9);
    EXPECT_NEAR(bounds.bottom(), 20 + 0.98 * 50, 1e-9);
    // With the winding rule, parts that overlap and run the same way stay solid; the odd-even rule
    // would cut holes where they cross.
    EXPECT_EQ(PelmMark::path(rect).fillRule(), Qt::WindingFill);
}

TEST(PelmWordmark, FitsWithoutDistortionAndCentres) {
    const auto fit = PelmWordmark::fitted(QRectF(0, 0, 200, 40));
    // The smaller ratio wins: 40 / 32.625 = 1.226 against 200 / 79.983 = 2.501. The word is then
    // 98.06 wide and starts at x 50.97, leaving equal space on both sides.
    EXPECT_DOUBLE_EQ(fit.scale, 40 / 32.625);
    EXPECT_DOUBLE_EQ(fit.origin.x(), 100 - 79.983 * fit.scale / 2);
    EXPECT_DOUBLE_EQ(fit.origin.y(), 0);
    const QRectF bounds = PelmWordmark::path(QRectF(0, 0, 200, 40)).boundingRect();
    EXPECT_GE(bounds.left(), fit.origin.x() - 1e-9);
    EXPECT_LE(bounds.right(), fit.origin.x() + 79.983 * fit.scale + 1e-9);
    EXPECT_NEAR(bounds.bottom(), 40, 1e-9);
}

TEST(PelmWordmark, InkCentroid) {
    QPainterPath square;
    square.addRect(10, 20, 20, 40);
    const auto centre = PelmWordmark::centroid(square, QSize(100, 100));
    ASSERT_TRUE(centre);
    // The rectangle runs from 10 to 30 across and from 20 to 60 down, so its centre is (20, 40). A
    // path without ink has no centre and gives no value.
    EXPECT_NEAR(centre->x(), 20, 1e-6);
    EXPECT_NEAR(centre->y(), 40, 1e-6);
    EXPECT_EQ(PelmWordmark::centroid(QPainterPath(), QSize(10, 10)), std::nullopt);

    const QPointF ink = PelmWordmark::inkCentroid();
    // The middle of the word's box, about (39.99, 16.31), would also pass the range checks below,
    // so it is ruled out first.
    EXPECT_NE(ink, QPointF(79.983 / 2, 32.625 / 2)) << "not the fallback";
    EXPECT_GT(ink.x(), 20);
    EXPECT_LT(ink.x(), 60);
    EXPECT_GT(ink.y(), 5);
    EXPECT_LT(ink.y(), 25);
}
