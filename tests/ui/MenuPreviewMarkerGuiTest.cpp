/*
 * Places markers in two windows and checks which one MenuPreviewMarker::frame picks for a window,
 * and that its position is given in screen coordinates.
 */
#include "ui/MenuPreviewMarker.h"
#include "ui/ScreenGeometry.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace {

TEST(MenuPreviewMarker, TheNewestWideMarkerOfTheWindowWins) {
    QQuickWindow window, other;
    // Away from the origin, so a missing offset would show: 400, 30 in the window is 500, 80 on
    // screen.
    window.setGeometry(100, 50, 800, 600);
    other.setGeometry(0, 0, 400, 400);
    EXPECT_EQ(MenuPreviewMarker::frame(&window), std::nullopt);

    MenuPreviewMarker older(window.contentItem());
    older.setPosition({10, 20});
    older.setSize({312, 300});
    MenuPreviewMarker newer(window.contentItem());
    newer.setPosition({400, 30});
    newer.setSize({312, 280});
    // Newer than both wide markers of this window, yet passed over for its width.
    MenuPreviewMarker narrow(window.contentItem());
    narrow.setSize({20, 200});
    // The newest wide marker of all, but in the other window.
    MenuPreviewMarker elsewhere(other.contentItem());
    elsewhere.setSize({312, 300});
    EXPECT_GT(newer.serial(), older.serial());

    // The newer preview, in screen coordinates; a 20-point marker does not count.
    EXPECT_EQ(MenuPreviewMarker::frame(&window),
              ScreenGeometry::fromGlobal(QRectF(500, 80, 312, 280)));
    {
        MenuPreviewMarker collapsed(window.contentItem());
        collapsed.setSize({20, 300});
        EXPECT_EQ(MenuPreviewMarker::frame(&window),
                  ScreenGeometry::fromGlobal(QRectF(500, 80, 312, 280)));
    }
    // Takes the marker out of the window while the object lives on, so the older one is picked: 10
    // + 100 and 20 + 50 give 110, 70.
    newer.setParentItem(nullptr);
    EXPECT_EQ(MenuPreviewMarker::frame(&window),
              ScreenGeometry::fromGlobal(QRectF(110, 70, 312, 300)));
}

} // namespace
