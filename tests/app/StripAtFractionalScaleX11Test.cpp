// The app on a screen scaled by a fraction, as desktops set 125 % and 150 %: the strip ends on
// the screen's last device pixel (Qt rounds a window's position and size apart, which can put
// its right edge a pixel past the screen), and a click at its drawn centre opens the panel below
// it. Read where the X server shows the windows, in device pixels; no window manager moves them.
#include "ShippedStrip.h"
#include "WindowManager.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"
#include "support/Xdotool.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

int rootWidth() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const int width = xcb_setup_roots_iterator(xcb_get_setup(c)).data->width_in_pixels;
    xcb_disconnect(c);
    return width;
}

// The frame once it has stayed the same for a second.
QRect settledFrame(xcb_window_t window) {
    QRect frame = WindowManager::frameOf(window);
    QDeadlineTimer still(1s);
    waitUntil(
        [&] {
            const QRect now = WindowManager::frameOf(window);
            if (now != frame) {
                frame = now;
                still.setRemainingTime(1s);
            }
            return still.hasExpired();
        },
        30s);
    return frame;
}

TEST(StripAtFractionalScaleX11, EndsOnTheScreensEdgeAndOpensThePanelWhereClicked) {
    const QString home = TestEnvironment::home();
    QDir().mkpath(home + "/.config/Pelm");
    QFile settings(home + "/.config/Pelm/com.pelm.corvane.menu-bar.conf");
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[General]\nonboardingCompletedVersion=2\n");
    settings.close();
    const int screenRight = rootWidth();

    for (const char* scale : {"1.25", "1.5"}) {
        SCOPED_TRACE(scale);
        QProcessEnvironment scaled;
        scaled.insert("QT_SCALE_FACTOR", scale);
        ShippedStrip app(home, scaled);
        ASSERT_TRUE(app.started());

        // The strip is square until the day's spend comes in as its title.
        xcb_window_t strip = 0;
        ASSERT_TRUE(waitUntil(
            [&] {
                strip = shownWindow(app.pid(), "Pelm Corvane spend");
                const QRect frame = strip ? WindowManager::frameOf(strip) : QRect();
                return !frame.isEmpty() && frame.width() > 2 * frame.height();
            },
            60s));
        const QRect stripFrame = settledFrame(strip);
        EXPECT_EQ(stripFrame.x() + stripFrame.width(), screenRight)
            << stripFrame.x() << "+" << stripFrame.width();
        EXPECT_EQ(stripFrame.top(), 0);
        EXPECT_EQ(stripFrame.height(), qRound(24 * QByteArray(scale).toDouble()));

        ASSERT_EQ(xdotool({"mousemove", QString::number(stripFrame.center().x()),
                           QString::number(stripFrame.center().y()), "click", "1"}),
                  "");
        xcb_window_t panel = 0;
        ASSERT_TRUE(waitUntil(
            [&] {
                panel = shownWindow(app.pid(), "Pelm Corvane");
                return panel && !WindowManager::frameOf(panel).isEmpty();
            },
            30s));
        const QRect panelFrame = settledFrame(panel);
        // It hangs from the strip, overlapping its lower edge by two points at most.
        EXPECT_LE(panelFrame.top(), stripFrame.bottom() + 1);
        EXPECT_GE(panelFrame.top(), stripFrame.bottom() - 4);
        EXPECT_LT(panelFrame.left(), stripFrame.center().x());
        EXPECT_GT(panelFrame.right(), stripFrame.center().x());
    }
}

} // namespace
