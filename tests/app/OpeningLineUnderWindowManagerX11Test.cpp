// The command bar's opening line under a window manager (openbox): where the X server shows it.
#include "WindowManager.h"
#include "commandbar/CommandBarController.h"
#include "commandbar/CommandBarModel.h"
#include "index/SessionIndex.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"
#include "support/WorkArea.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Each new text gives the line a new width; the card the X server shows stays centred on the
// bar's centre through a run of texts, on three widths of free area.
TEST(OpeningLineUnderWindowManagerX11, TheShownLineStaysCentredOnTheBar) {
    if (!WindowManager::installed())
        GTEST_SKIP() << "openbox is not installed (scripts/setup installs it)";
    // Started before the bar exists, so the line's window is under the manager from its first
    // showing.
    WindowManager manager;
    ASSERT_TRUE(manager.start());
    SessionIndex index(TestEnvironment::home() + "/support/sessions.db");
    CommandBarController::Services services;
    services.model.runningKeys = [] {
        return QSet<QString>();
    };
    CommandBarController bar(index, false, std::move(services));
    bar.install(false);
    QScreen* screen = QGuiApplication::primaryScreen();
    using Chat = CommandBarModel::OpeningChat;
    // Titles run from none to 60 letters and back to one, so the line has to grow as well as
    // shrink while it is shown.
    const std::vector<Chat> chats{{"codex", "Fix the login race", {}},
                                  {"claude-code", "", {}},
                                  {"pi", QString(60, 'w'), {}},
                                  {"codex", "x", {}}};
    // The last area starts at x 100, so its centre is 100 + 640 = 740, which a line centred on
    // width alone would miss.
    for (const QRect area :
         {QRect(0, 0, 1920, 1040), QRect(0, 0, 1600, 900), QRect(100, 40, 1280, 700)}) {
        WorkArea::set(area);
        ASSERT_TRUE(waitUntil([&] { return screen->availableGeometry() == area; }))
            << "the screen kept its free area";
        const double centre = area.x() + area.width() / 2.0;
        for (const Chat& chat : chats) {
            SCOPED_TRACE(QStringLiteral("%1 wide, %2")
                             .arg(area.width())
                             .arg(chat.title.left(20))
                             .toStdString());
            bar.model().setOpening(chat);
            QQuickView* line = bar.openingLine();
            ASSERT_TRUE(line);
            QQuickItem* card = line->rootObject()->findChild<QQuickItem*>("openingCard");
            ASSERT_TRUE(card);
            // Kept outside the wait so that a failure can print the last centre measured.
            double shown = 0;
            // Adds the card's place inside the window to the frame the X server reports. The frame
            // must also have the new width already, or a stale frame from the previous text could
            // pass by chance. One pixel of slack allows for whole-pixel window positions: a width
            // of 301 cannot be centred exactly on 960.
            ASSERT_TRUE(waitUntil([&] {
                const QRect frame = WindowManager::frameOf(line->winId());
                shown = frame.x() + card->mapRectToScene(card->boundingRect()).center().x();
                return !frame.isEmpty() && frame.width() == int(line->rootObject()->width()) &&
                       std::abs(shown - centre) <= 1;
            })) << "card centre "
                << shown << " bar centre " << centre;
        }
        // Hidden before the area changes, so each area begins with a fresh showing.
        bar.model().setOpening(std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return !bar.openingLine()->isVisible(); }));
    }
    // Gives the whole screen back, so the last small area does not outlive the test.
    WorkArea::set(screen->geometry());
}

} // namespace
