/*
 * Opens and closes the real panel on an X11 screen with pointer clicks sent by xdotool, and checks
 * where it stands and what is drawn. A click on the status strip reaches the host's toggle through
 * the status item, and the host tells the companion through its hooks. Clicks and windows take
 * effect later, so each step waits for its result before the next one.
 */
#include "companion/Companion.h"
#include "companion/CompanionCommands.h"
#include "companion/PanelState.h"
#include "menu/panel/MenuPanelHost.h"
#include "menu/panel/MenuPanelModel.h"
#include "platform/StatusItem.h"
#include "platform/StatusStrip.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"
#include "ui/Colors.h"
#include "ui/PopoverWindow.h"
#include "ui/SnappyPopover.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QQmlEngine>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Returns once xdotool has ended, and false when it is not installed or fails. The click itself
// still has to arrive through the event loop, so callers wait for its effect.
bool click(QPoint at) {
    return QProcess::execute(QStringLiteral("xdotool"), {"mousemove", QString::number(at.x()),
                                                         QString::number(at.y()), "click", "1"}) ==
           0;
}

// Grabs the whole screen and reads one point of it. Screen points match image pixels only at a
// scale of 1.
QColor pixel(QPoint at) {
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    return screen.pixelColor(at);
}

TEST(PanelX11, TheStripOpensThePanelUnderItAndAClickElsewhereClosesEverything) {
    // No bus answers at this address, so the item falls back to the strip, which the test needs to
    // click on.
    StatusItem item(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                  QStringLiteral("none")));
    ASSERT_EQ(item.backend(), StatusItem::Backend::strip);
    item.setTitle({QStringLiteral("$20.60")});
    StatusStrip* strip = item.strip();
    ASSERT_TRUE(waitUntil([&] { return strip->isExposed(); }, 5s));

    Companion companion(Companion::PreviewTag{}, PreviewFixture::load());
    MenuPanelModel model(companion);
    QQmlEngine engine;
    MenuPanelHost::Model hooks;
    hooks.menuOpened = [&] {
        companion.menuOpened();
    };
    hooks.panelVisible = [&](bool shown) {
        companion.panelVisible(shown);
    };
    hooks.resetForCloseAll = [&] {
        companion.commands().resetPanelForCloseAll();
    };
    const QScreen* screen = QGuiApplication::primaryScreen();
    MenuPanelHost host(
        engine, {{"panel", QVariant::fromValue(&model)}}, std::move(hooks),
        [&] {
            // Worked out from the strip's frame whenever the host asks, not once at the start.
            return StatusAnchor::from(strip->frameGeometry(),
                                      {{screen->geometry(), screen->availableGeometry()}});
        },
        QUrl::fromLocalFile(TestEnvironment::fixture("menu/PopoverPanel.qml")));
    QObject::connect(&item, &StatusItem::clicked, [&] { host.toggle(); });

    // A click on the strip: the panel hangs 2 points into it, its caret at the strip's middle,
    // the surface kept 8 points inside the screen's right edge.
    const QRect anchor = strip->frameGeometry();
    ASSERT_TRUE(click(anchor.center()));
    ASSERT_TRUE(waitUntil([&] { return host.visible() && host.window().isExposed(); }, 5s));
    const QRect frame = host.window().geometry();
    // QRect's bottom() is the last row inside the rectangle, hence the + 1. A strip of 24 rows
    // from 0 has its bottom at 23, and the panel's window starts at 22.
    EXPECT_EQ(frame.top(), anchor.bottom() + 1 - 2);
    // The window reaches 28 points past the surface on each side. On a screen 1280 wide the
    // surface ends at 1272 and the window at 1300.
    EXPECT_EQ(frame.right() + 1, screen->geometry().right() + 1 - 8 + 28);
    // The caret is measured from the surface's left edge, so the window's 28 points come off as
    // well.
    EXPECT_DOUBLE_EQ(host.sizing().caretX(), anchor.x() + anchor.width() / 2.0 - frame.x() - 28);
    // The surface under the caret tip and beside it is the panel's once it is drawn.
    const int tipX = int(frame.x() + 28 + host.sizing().caretX());
    // An exposed window may not be painted yet, so the colours are read from the screen until both
    // points match.
    const auto drawn = [&] {
        return pixel({tipX, frame.top() + 8}) == Colors::menuBackground() &&
               pixel({frame.x() + 250, frame.top() + 90}) == Colors::menuBackground();
    };
    EXPECT_TRUE(waitUntil(drawn, 5s));

    // With its list open, a click on the bare desktop closes the list and the panel.
    host.root()->setProperty("listOpen", true);
    auto* list = host.root()->findChild<SnappyPopover*>("list");
    ASSERT_TRUE(waitUntil(
        [&] {
            auto* w = dynamic_cast<PopoverWindow*>(list->coordinator().panel());
            return w && w->isExposed();
        },
        5s));
    // Kept from before the click, to see afterwards that this very window is gone.
    auto* listWindow = dynamic_cast<PopoverWindow*>(list->coordinator().panel());
    // This point has to lie clear of the strip, the panel and the list.
    ASSERT_TRUE(click({200, 700}));
    ASSERT_TRUE(waitUntil([&] { return !host.visible() && !listWindow->isVisible(); }, 5s));
    EXPECT_FALSE(host.root()->property("listOpen").toBool());
    EXPECT_FALSE(companion.visible());

    // Open again, then the strip's second click closes it.
    ASSERT_TRUE(click(anchor.center()));
    // Waits for the drawn panel, so that the next click meets an open one and closes it.
    ASSERT_TRUE(
        waitUntil([&] { return host.visible() && host.window().isExposed() && drawn(); }, 5s));
    ASSERT_TRUE(click(anchor.center()));
    EXPECT_TRUE(waitUntil([&] { return !host.visible(); }, 5s));
}

} // namespace
