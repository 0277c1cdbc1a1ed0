/*
 * Tests the status item on a real X11 screen, where it falls back to a strip of its own when no
 * notifier watcher is present. The first test checks the strip by grabbing pixels from the screen
 * and by moving and clicking the pointer with xdotool. The second uses a private bus on which a
 * fake watcher starts, stops and starts again, and follows the item as it changes backend. The
 * window system and the bus both answer later, so most steps wait for a condition before the exact
 * checks.
 */
#include "FakeNotifierWatcher.h"
#include "platform/StatusItem.h"
#include "platform/StatusNotifierItem.h"
#include "platform/StatusStrip.h"
#include "support/Wait.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

QImage square(qreal scale, const QColor& color) {
    // Filled from edge to edge, so that any pixel taken inside the image has the requested colour.
    QImage image(int(17 * scale), int(15 * scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    image.setDevicePixelRatio(scale);
    return image;
}

// Nothing listens at this address, so the connection stays closed and the item has to use the
// strip.
QDBusConnection noBus() {
    return QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                         QStringLiteral("none"));
}

QImage grab(const QRect& area) {
    // Window 0 is the whole screen, so the grab shows what the server displays rather than what
    // the strip meant to paint.
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage();
}

// Pixels of the area that look like the colour.
int countLike(const QImage& image, const QRect& area, const std::function<bool(QColor)>& like) {
    int n = 0;
    // QRect's bottom and right are the last pixels inside the area, hence the inclusive bounds.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += like(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

// False also when xdotool cannot be started, since execute then returns a negative code.
bool xdotool(const QStringList& arguments) {
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

} // namespace

TEST(StatusStripX11, ShowsImageAndTitleAtTheTopRightAndReportsClicks) {
    StatusItem item(noBus());
    ASSERT_EQ(item.backend(), StatusItem::Backend::strip);
    item.setImage(square);
    item.setTitle({QStringLiteral("$14.50"), QColor(255, 149, 0), QFont::DemiBold});
    item.setToolTip(QStringLiteral("Pelm Corvane · $14.50 spent today"));
    StatusStrip* strip = item.strip();
    ASSERT_TRUE(waitUntil([&] { return strip->isExposed(); }, 5s));

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The server may expose the strip before its move to the corner has come back.
    EXPECT_TRUE(waitUntil(
        [&] {
            return strip->geometry().right() == screen.right() &&
                   strip->geometry().top() == screen.top();
        },
        5s));
    const QRect frame = strip->geometry();
    EXPECT_EQ(frame.right(), screen.right());
    EXPECT_EQ(frame.top(), screen.top());
    EXPECT_EQ(frame.height(), StatusStrip::height);

    const int imageLeft = StatusStrip::padding;
    // Inset by 2 pixels at the sides of the 17-pixel image (2 + 13 + 2), which keeps its edges out
    // of the count.
    const QRect imageArea(imageLeft + 2, 6, 13, 10);
    const auto white = [](QColor c) {
        return c == QColor(Qt::white);
    };
    QImage shot;
    EXPECT_TRUE(waitUntil([&] { // once the server has drawn it
        shot = grab(frame);
        // All 13 * 10 = 130 pixels must be pure white; a partly drawn strip fails this and is
        // grabbed again.
        return countLike(shot, imageArea, white) == imageArea.width() * imageArea.height();
    })) << "the image in the bar's text colour";
    // What remains to the right of the image and the gap, less the padding at the end.
    const QRect textArea(imageLeft + 17 + StatusStrip::gap, 0,
                         frame.width() - imageLeft - 17 - StatusStrip::gap - StatusStrip::padding,
                         frame.height());
    // The ranges surround the tint (255, 149, 0) loosely, because smoothed glyph edges blend it
    // with the background.
    const int orange = countLike(shot, textArea, [](QColor c) {
        return c.red() > 180 && c.green() > 70 && c.green() < 190 && c.blue() < 90;
    });
    EXPECT_GT(orange, 25) << "the title drawn in its tint";

    // A longer title widens the strip leftwards; it stays at the right edge.
    item.setTitle({QStringLiteral("$1,234.50")});
    EXPECT_GT(strip->geometry().width(), frame.width());
    EXPECT_EQ(strip->geometry().right(), screen.right());

    std::vector<QRect> clicks;
    QObject::connect(&item, &StatusItem::clicked,
                     [&](const QRect& anchor) { clicks.push_back(anchor); });
    // Taken after the longer title has changed the geometry; the earlier frame would give an
    // outdated centre.
    const QPoint centre = strip->geometry().center();
    ASSERT_TRUE(
        xdotool({"mousemove", "--sync", QString::number(centre.x()), QString::number(centre.y())}));
    EXPECT_TRUE(waitUntil([&] { return strip->toolTipShown(); }, 5s)) << "resting shows the tip";
    ASSERT_TRUE(xdotool({"click", "1"}));
    ASSERT_TRUE(waitUntil([&] { return !clicks.empty(); }, 5s));
    // The anchor is the strip's whole frame, unlike the single point that a notifier host
    // supplies. The click also hides the tip.
    EXPECT_EQ(clicks.front(), strip->frameGeometry());
    EXPECT_FALSE(strip->toolTipShown());
}

TEST(StatusItemX11, FollowsTheWatcherAsItComesAndGoes) {
    // Declared first and so destroyed last, after the item and the watcher that are connected to
    // it.
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    StatusItem item(bus.connect(QStringLiteral("item")));
    ASSERT_EQ(item.backend(), StatusItem::Backend::strip);
    item.setTitle({QStringLiteral("$14.50")});
    item.setAccessibleName(QStringLiteral("Pelm Corvane spend"));

    FakeNotifierWatcher watcher(bus.connect(QStringLiteral("watcher")));
    ASSERT_TRUE(watcher.start());
    ASSERT_TRUE(waitUntil([&] { return item.backend() == StatusItem::Backend::notifierItem; }, 5s));
    EXPECT_EQ(item.strip(), nullptr);
    // The switch of backend and the arrival of the registration are separate events, so each has
    // its own wait.
    ASSERT_TRUE(waitUntil([&] { return watcher.items.size() == 1; }, 5s));
    // Both texts were set while the strip was showing, so the new backend must have been given the
    // item's current state.
    EXPECT_EQ(item.notifierItem()->label(), "$14.50");
    EXPECT_EQ(item.notifierItem()->title(), "Pelm Corvane spend");

    watcher.stop();
    ASSERT_TRUE(waitUntil([&] { return item.backend() == StatusItem::Backend::strip; }, 5s));
    EXPECT_TRUE(waitUntil([&] { return item.strip()->isExposed(); }, 5s));
    EXPECT_EQ(item.strip()->title(), "Pelm Corvane spend");

    // A watcher that starts again gets the item registered anew.
    ASSERT_TRUE(watcher.start());
    // The watcher's list keeps the first registration across the stop, so the new one makes it
    // two.
    ASSERT_TRUE(waitUntil([&] { return watcher.items.size() == 2; }, 5s));
}
