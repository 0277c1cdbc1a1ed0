#include "ViewChecks.h"
#include "graphics/RouteField.h"
#include "support/Wait.h"
#include "ui/FrameTicker.h"
#include "ui/ViewEnvironment.h"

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

// A window that another wholly covers draws nothing, as a hidden one: the frame clock stops
// until it shows again. One that is only partly covered goes on.
TEST(GraphicsItemsThroughOpenGL, ACoveredWindowDrawsNoFrames) {
    ViewEnvironment::Override motion({nullptr, nullptr, {}, [] { return false; }, {}});
    const auto frameRuns = [] {
        return FrameTicker::every(16).state() == QAbstractAnimation::Running;
    };
    QQuickWindow window;
    window.setFlag(Qt::FramelessWindowHint);
    window.setGeometry(100, 100, 60, 60);
    auto* field = new RouteField;
    field->setParentItem(window.contentItem());
    field->setSize({60, 60});
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.isExposed(); }));
    EXPECT_TRUE(frameRuns());

    QWindow partly;
    partly.setFlag(Qt::FramelessWindowHint);
    partly.setGeometry(130, 130, 100, 100);
    partly.show();
    QWindow wholly;
    wholly.setFlag(Qt::FramelessWindowHint);
    wholly.setGeometry(90, 90, 80, 80);
    wholly.show();
    EXPECT_TRUE(waitUntil([&] { return !frameRuns(); })) << "wholly covered";
    wholly.hide();
    EXPECT_TRUE(waitUntil(frameRuns)) << "uncovered, partly covered still";
}
