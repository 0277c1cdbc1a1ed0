/*
 * Checks how a camera is fitted to a mesh given by its half height and its sweep radius, then how
 * the turning angle advances. The first test builds cameras for several view shapes and projects
 * points through their matrices, so the distance and the clipping planes are checked together. The
 * second feeds frame times to a spin and reads the angle back.
 */
#include "graphics/LogoCamera.h"

#include <QVector4D>
#include <cmath>
#include <gtest/gtest.h>

TEST(LogoCamera, FitsTheTurningMeshWithAMargin) {
    const LogoCamera c = LogoCamera::make({400, 200}, 7, 10, 0);
    EXPECT_NEAR(c.horizontalHalfAngle * 180 / M_PI, 26.5, 0.05);
    // 0.241922 is the sine of 14°, half the vertical view. The height asks for 8.54 / 0.241922 =
    // 35.3, the sweep for 12.2 / sin 26.5°, about 27.3, and the larger distance wins.
    EXPECT_NEAR(c.distance, 1.22 * 7 / 0.241922, 1e-6) << "the height limits here";
    EXPECT_NEAR(c.distance, 35.3, 0.05);
    EXPECT_EQ(c.position, QVector3D(0, 0, float(c.distance)));

    // The mesh's top edge keeps its margin (fitted by the half-angle's sine, so a sphere of that
    // radius fits); depth runs 0 at the near plane to 1 at the far one, −1 to 1 in the GL form.
    const auto project = [](const QMatrix4x4& m, QVector3D p) {
        const QVector4D v = m * QVector4D(p, 1);
        return QVector3D(v.x() / v.w(), v.y() / v.w(), v.z() / v.w());
    };
    const float d = float(c.distance);
    EXPECT_NEAR(project(c.viewProjection, {0, 7, 0}).y(), std::cos(14 * M_PI / 180) / 1.22, 1e-4);
    // The camera looks down −z from z = d, so this point is 0.1 ahead of it, on the near plane,
    // and d − 200 is on the far one.
    EXPECT_NEAR(project(c.viewProjection, {0, 0, d - 0.1f}).z(), 0, 1e-4);
    EXPECT_NEAR(project(c.viewProjection, {0, 0, d - 200}).z(), 1, 1e-4);
    EXPECT_NEAR(project(c.glClip(), {0, 0, d - 0.1f}).z(), -1, 1e-3);
    EXPECT_NEAR(project(c.glClip(), {0, 0, d - 200}).z(), 1, 1e-4);

    const LogoCamera wide = LogoCamera::make({800, 100}, 7, 10, 0);
    EXPECT_NEAR(wide.distance, 1.22 * 7 / 0.241922, 1e-6);
    const LogoCamera tall = LogoCamera::make({100, 400}, 7, 10, 0);
    EXPECT_NEAR(tall.distance, 1.22 * 10 / std::sin(tall.horizontalHalfAngle), 1e-6)
        << "the sweep limits a narrow view";

    const LogoCamera turned = LogoCamera::make({400, 200}, 7, 10, M_PI / 2);
    EXPECT_NEAR(turned.model.map(QVector3D(1, 0, 0)).z(), -1, 1e-6);
}

TEST(LogoCamera, SpinAdvancesAtMostAFrameAtATime) {
    LogoSpin spin(false);
    spin.frame(10);
    EXPECT_EQ(spin.angle(), 0) << "the first frame does not move it";
    spin.frame(11);
    EXPECT_NEAR(spin.angle(), 0.045, 1e-12) << "a long pause counts as 0.05 s";
    // The step runs from 11, the last time given, not from where the capped step ended: 1/60 s at
    // 0.9 rad/s adds 0.015.
    spin.frame(11 + 1.0 / 60);
    EXPECT_NEAR(spin.angle(), 0.045 + 0.015, 1e-12);

    LogoSpin still(true);
    for (int i = 0; i < 100; ++i)
        still.frame(i * 0.5);
    EXPECT_EQ(still.angle(), 0.5);
}
