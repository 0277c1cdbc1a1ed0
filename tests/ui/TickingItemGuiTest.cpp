#include "ViewTestEnvironment.h"
#include "support/Wait.h"
#include "ui/ActivityIndicator.h"
#include "ui/FrameTicker.h"

#include <QQuickWindow>
#include <gtest/gtest.h>

// A spinner follows the frame clock only while it and its window are shown: a hidden window
// keeps its items visible, and nothing may tick for it. On the views' stepped clock: a frame
// ticker beats only while it runs.
TEST(TickingItem, TicksOnlyWhileItAndItsWindowAreShown) {
    ViewTestEnvironment environment;
    FrameTicker& ticker = FrameTicker::every(0);
    int beats = 0;
    QObject::connect(&ticker, &FrameTicker::tick, [&beats] { ++beats; });
    QQuickWindow window, other;
    window.resize(40, 40);
    other.resize(40, 40);
    auto* spinner = new ActivityIndicator(window.contentItem());
    spinner->setSize({20, 20});
    // Whether the spinner follows the ticker, whether the ticker runs and whether it beat
    // during a few frames.
    auto ticking = [&] {
        beats = 0;
        environment.advance(50);
        return std::tuple(spinner->isTicking(), ticker.state() == QAbstractAnimation::Running,
                          beats > 0);
    };
    const auto off = std::tuple(false, false, false), on = std::tuple(true, true, true);
    EXPECT_EQ(ticking(), off) << "in a window never shown";
    window.show();
    EXPECT_EQ(ticking(), on);
    window.hide();
    EXPECT_EQ(ticking(), off) << "in a hidden window";
    window.show();
    window.showMinimized();
    EXPECT_TRUE(waitUntil([&] { return ticking() == off; })) << "in a minimised window";
    window.showNormal();
    EXPECT_TRUE(waitUntil([&] { return ticking() == on; })) << "shown again";
    spinner->setVisible(false);
    EXPECT_EQ(ticking(), off) << "hidden in a shown window";
    spinner->setVisible(true);
    EXPECT_EQ(ticking(), on);
    // Moved into a hidden window it stops, and starts again when that window is shown.
    spinner->setParentItem(other.contentItem());
    EXPECT_EQ(ticking(), off) << "moved into a hidden window";
    other.show();
    EXPECT_EQ(ticking(), on);
    delete spinner;
    EXPECT_EQ(std::get<1>(ticking()), false) << "gone";
}
