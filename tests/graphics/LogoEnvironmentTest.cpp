/*
 * Checks the light around the logo from its source to its use. Directions map to panorama
 * coordinates and back, rays into the room return finite grey light, a sharp panorama is blurred
 * into slices, and shading reads the result. The bake is compared with a slower blur of single
 * texels, which serves as the reference. Synthetic panoramas stand in for the room where the
 * expected answer must be known beforehand.
 */
#include "graphics/LogoEnvironment.h"

#include "graphics/LogoShading.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// A sharp panorama with something to blur: bands across and down.
std::vector<float> bands() {
    std::vector<float> sharp(std::size_t(LogoEnvironment::sharpWidth) *
                             LogoEnvironment::sharpHeight * 4);
    for (int y = 0; y < LogoEnvironment::sharpHeight; ++y)
        for (int x = 0; x < LogoEnvironment::sharpWidth; ++x) {
            float* t = &sharp[(std::size_t(y) * LogoEnvironment::sharpWidth + std::size_t(x)) * 4];
            // Red jumps between 0 and 4 every 32 columns, and the blue ramp below drops from
            // nearly 1 to 0 where the last column meets the first, so a blur that did not wrap
            // round would show there.
            t[0] = (x / 32) % 2 ? 4.0f : 0.0f;
            t[1] = (y / 16) % 2 ? 2.0f : 0.5f;
            t[2] = float(x) / LogoEnvironment::sharpWidth;
            t[3] = 1;
        }
    return sharp;
}

} // namespace

TEST(LogoEnvironment, PanoramaMapping) {
    EXPECT_NEAR(LogoEnvironment::panorama({0, 0, 1}).x(), 0.5, 1e-6);
    EXPECT_NEAR(LogoEnvironment::panorama({0, 0, 1}).y(), 0.5, 1e-6);
    EXPECT_NEAR(LogoEnvironment::panorama({0, 1, 0}).y(), 0, 1e-6);
    EXPECT_NEAR(LogoEnvironment::panorama({0, -1, 0}).y(), 1, 1e-6);
    // The seam lies at −z: a direction with x just below zero lands near u = 0, one with x just
    // above zero near u = 1.
    EXPECT_LT(LogoEnvironment::panorama(QVector3D(-0.01f, 0, -1).normalized()).x(), 0.01);
    EXPECT_GT(LogoEnvironment::panorama(QVector3D(0.01f, 0, -1).normalized()).x(), 0.99);
    for (const QVector3D d : {QVector3D(0.3f, 0.5f, -0.8f), QVector3D(-0.9f, -0.1f, 0.2f)}) {
        const QVector2D uv = LogoEnvironment::panorama(d.normalized());
        EXPECT_LT((LogoEnvironment::directionFor(uv.x(), uv.y()) - d.normalized()).length(), 1e-5);
    }
}

TEST(LogoEnvironment, BlurLevels) {
    EXPECT_EQ(LogoEnvironment::level(0.01f), 0);
    EXPECT_EQ(LogoEnvironment::level(0.03f), 0);
    EXPECT_EQ(LogoEnvironment::level(0.82f), 5);
    // A spread may fall between two blur levels: 3.03 is a little past level 3. At the low end the
    // level stops at 0, which is why 0.01 and 0.03 agree.
    EXPECT_NEAR(LogoEnvironment::level(0.22144f), 3.03, 0.01) << "the base reflection";
    EXPECT_NEAR(LogoEnvironment::level(0.0456f), 0.64, 0.01) << "the coat's reflection";
}

TEST(LogoEnvironment, TheRoomSurroundsTheLogo) {
    // Straight up is the brightest panel; straight down the lit floor, its normal facing in.
    EXPECT_EQ(LogoEnvironment::roomRadiance({0, 1, 0}), QVector3D(100, 100, 100));
    const auto floor = LogoEnvironment::hitBox(12, {0, -1, 0});
    ASSERT_TRUE(floor.hit);
    // The rays start at the origin, so the floor is met 14.1525 − 9.719 = 4.4335 below it.
    EXPECT_NEAR(floor.t, 14.1525 - (13.219 - 3.5), 1e-3);
    EXPECT_EQ(floor.normal, QVector3D(0, 1, 0));
    const float below = LogoEnvironment::roomRadiance({0, -1, 0}).x();
    EXPECT_GT(below, 0);
    // Rays along box faces (zero direction components) still hit something finite.
    for (const QVector3D d : {QVector3D(1, 0, 0), QVector3D(0, 0, -1), QVector3D(-1, 0, 0)}) {
        const QVector3D r = LogoEnvironment::roomRadiance(d);
        EXPECT_TRUE(std::isfinite(r.x()) && r.x() >= 0) << d.x() << "," << d.z();
        EXPECT_TRUE(LogoEnvironment::hitBox(12, d).hit);
    }
    // Golden-ratio steps scatter u while v climbs evenly from 0.00025 to 0.99975, so the 2000 rays
    // cover the sphere from pole to pole. The room's light is grey, hence the equal channels.
    for (int i = 0; i < 2000; ++i) {
        const QVector3D d =
            LogoEnvironment::directionFor(std::fmod(i * 0.6180339f, 1.0f), (i + 0.5f) / 2000);
        const QVector3D r = LogoEnvironment::roomRadiance(d);
        ASSERT_TRUE(std::isfinite(r.x()) && r.x() >= 0 && r.x() == r.y() && r.y() == r.z()) << i;
    }
}

// The bake reuses each row's taps for all its texels; that must give what each texel's own taps
// give, at the poles (which take the slow road), across the seam and in between.
TEST(LogoEnvironment, BakeMatchesEachTexelsOwnBlur) {
    const std::vector<float> sharp = bands();
    const LogoEnvironment e = LogoEnvironment::bake(sharp);
    const int xs[] = {0, 1, 255, 510, 511};
    const int ys[] = {0, 5, 20, 128, 200, 255};
    for (int slice = 0; slice < LogoEnvironment::slices; ++slice)
        for (int y : ys)
            for (int x : xs) {
                const QVector3D direct = LogoEnvironment::blurTexel(sharp, slice, x, y);
                // Texels lie slice after slice and row after row, four floats each, so slice 1
                // begins at height × width × 4.
                const float* t =
                    &e.texels()[((std::size_t(slice) * LogoEnvironment::height + std::size_t(y)) *
                                     LogoEnvironment::width +
                                 std::size_t(x)) *
                                4];
                // The tolerance grows with the value, from 0.002 at black to 0.01 at a red of 4.
                // The fourth float is left out of the comparison.
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(t[c], direct[c], 2e-3 * (1 + direct[c]))
                        << slice << " " << x << "," << y << " channel " << c;
            }
    // A flat panorama stays flat.
    std::vector<float> flat(sharp.size(), 0.25f);
    // Blur weights that did not sum to one would brighten or darken a constant picture. Row 3 is
    // close to a pole, where a row's texels crowd together.
    EXPECT_NEAR(LogoEnvironment::blurTexel(flat, 5, 100, 3).x(), 0.25, 1e-5);
    EXPECT_NEAR(LogoEnvironment::bake(flat).sample(4, 0.3f, 0.6f).y(), 0.25, 1e-5);
}

TEST(LogoShading, BothFacesShadeAlike) {
    std::vector<float> texels(std::size_t(LogoEnvironment::width) * LogoEnvironment::height *
                              LogoEnvironment::slices * 4);
    // The four channels hold 0.1, 0.2, 0.3 and 0.4 in every direction, so where a reflection looks
    // makes no difference to the light it finds.
    for (std::size_t i = 0; i < texels.size(); ++i)
        texels[i] = 0.1f + 0.3f * float(i % 4) / 3;
    const LogoEnvironment e = LogoEnvironment::of(texels);
    const QVector3D camera(0, 0, 35), world(1, 2, 3), n(0.2f, 0.3f, 0.93f);
    const QVector3D front = LogoShading::shade(e, world, n, camera);
    // The comparison is exact: turning the normal round must lead to the same arithmetic, not
    // merely to a similar colour.
    EXPECT_EQ(LogoShading::shade(e, world, -n, camera), front);
    for (int c = 0; c < 3; ++c) {
        EXPECT_GT(front[c], 0);
        EXPECT_LT(front[c], 1);
    }
    EXPECT_NEAR(LogoShading::linearToSrgb(LogoShading::srgbToLinear(0.6f)), 0.6f, 1e-5);
}
