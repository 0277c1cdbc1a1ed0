#include "ViewChecks.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <gtest/gtest.h>

// Under the software renderer: the same pictures computed on the CPU.
TEST(GraphicsItemsInSoftware, RouteField) {
    ViewChecks::routeFieldMatchesTheFragmentFunction();
}

TEST(GraphicsItemsInSoftware, SpinningLogo) {
    ViewChecks::spinningLogoMatchesTheSoftwarePicture();
}

TEST(GraphicsItemsInSoftware, WindowsDrawInSoftware) {
    auto* item = new QQuickItem;
    ShownItem shown(item, {10, 10});
    EXPECT_EQ(shown.window().rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
}
