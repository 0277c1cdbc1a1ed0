// The app as it runs on a desktop with a window manager (openbox): its windows are placed
// where the app asks only if it asks before the manager places them, so what counts is where the
// X server shows them, not where Qt believes they are.
#include "ShippedStrip.h"
#include "WindowManager.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"
#include "support/Xdotool.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Each start is a new app over the same account, onboarding done: the first open after each
// start hangs the panel from the strip, below it (overlapping its lower edge by the 2 points
// of the design), and it stays there while it grows to its content.
TEST(PanelUnderWindowManagerX11, TheFirstOpenAfterEachStartHangsThePanelBelowTheStrip) {
    if (!WindowManager::installed())
        GTEST_SKIP() << "openbox is not installed (scripts/setup installs it)";
    WindowManager manager;
    ASSERT_TRUE(manager.start());
    const QString home = TestEnvironment::home();
    QDir().mkpath(home + "/.config/Pelm");
    QFile settings(home + "/.config/Pelm/com.pelm.corvane.menu-bar.conf");
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[General]\nonboardingCompletedVersion=2\n");
    settings.close();
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        ShippedStrip app(home);
        ASSERT_TRUE(app.started());
        xcb_window_t strip = 0;
        ASSERT_TRUE(waitUntil(
            [&] {
                strip = shownWindow(app.pid(), "Pelm Corvane spend");
                return strip && !WindowManager::frameOf(strip).isEmpty();
            },
            60s));
        const QRect stripFrame = WindowManager::frameOf(strip);
        EXPECT_EQ(stripFrame.top(), 0);
        ASSERT_EQ(xdotool({"mousemove", QString::number(stripFrame.center().x()),
                           QString::number(stripFrame.center().y()), "click", "1"}),
                  "");

        xcb_window_t panel = 0;
        ASSERT_TRUE(waitUntil(
            [&] {
                panel = shownWindow(app.pid(), "Pelm Corvane");
                return panel && !WindowManager::frameOf(panel).isEmpty();
            },
            60s));
        // Watched while the panel takes its content's height: once it has stayed the same for
        // a second, its place is the one it keeps.
        QRect frame = WindowManager::frameOf(panel);
        QDeadlineTimer still(1s);
        const bool settled = waitUntil(
            [&] {
                const QRect now = WindowManager::frameOf(panel);
                EXPECT_GE(now.top(), stripFrame.bottom() - 1)
                    << "panel at y=" << now.top() << " over the strip";
                if (now != frame) {
                    frame = now;
                    still.setRemainingTime(1s);
                }
                return still.hasExpired();
            },
            60s);
        ASSERT_TRUE(settled);
        EXPECT_EQ(frame.top(), stripFrame.bottom() - 1) << "y " << frame.top();
        EXPECT_GT(frame.height(), 300);
        EXPECT_LT(frame.left(), stripFrame.center().x());
        EXPECT_GT(frame.right(), stripFrame.center().x());
    }
}

} // namespace
