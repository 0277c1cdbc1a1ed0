#include "ViewChecks.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <gtest/gtest.h>

// Through OpenGL (Mesa's software rasteriser under Xvfb).
TEST(GraphicsItemsThroughOpenGL, RouteField) {
    ViewChecks::routeFieldMatchesTheFragmentFunction();
}

TEST(GraphicsItemsThroughOpenGL, SpinningLogo) {
    ViewChecks::spinningLogoMatchesTheSoftwarePicture();
}

TEST(GraphicsItemsThroughOpenGL, WindowsDrawWithOpenGL) {
    auto* item = new QQuickItem;
    ShownItem shown(item, {10, 10});
    EXPECT_EQ(shown.window().rendererInterface()->graphicsApi(), QSGRendererInterface::OpenGL);
}
