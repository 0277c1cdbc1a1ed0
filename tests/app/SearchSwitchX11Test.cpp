// The settings card's search switch through the app's own wiring of the command bar: the hot key
// and the session index follow each toggle at once, not one toggle late.
#include "app/CommandBarWiring.h"
#include "commandbar/CommandBarController.h"
#include "commandbar/CommandBarHotKey.h"
#include "companion/AppSettings.h"
#include "companion/Companion.h"
#include "companion/CompanionCommands.h"
#include "index/SessionIndex.h"
#include "search/CorvaneSearchFlag.h"
#include "support/StandInServices.h"
#include "support/Wait.h"
#include "support/Xdotool.h"

#include <QFileInfo>
#include <gtest/gtest.h>

TEST(SearchSwitchX11, TheHotKeyAndTheIndexFollowEachToggle) {
    UserDefaults defaults = UserDefaults::standard();
    defaults.setString(CorvaneSearchFlag::overrideKey, "on");
    defaults.setBool(CorvaneSearch::setUpKey, true);
    SearchShortcut::store(SearchShortcut::standard(), defaults);
    LaunchOptions options;
    options.cli = TestEnvironment::pelm();
    Companion companion(options, standInServices());
    CommandBarWiring::attach(companion);
    ASSERT_TRUE(companion.settings().searchAvailable());
    ASSERT_FALSE(companion.settings().searchEnabled());
    const QString index = SessionIndex::defaultPath();

    companion.commands().setSearch(true);
    EXPECT_EQ(CommandBarHotKey::registered(), SearchShortcut::standard());
    EXPECT_TRUE(waitUntil([&] { return QFileInfo::exists(index); })) << index.toStdString();
    xdotool({"key", "shift+super+k"});
    EXPECT_TRUE(waitUntil([] { return CommandBarController::shared().visible(); }));

    companion.commands().setSearch(false);
    EXPECT_FALSE(CommandBarHotKey::registered().has_value());
    EXPECT_FALSE(CommandBarController::shared().visible());
    EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(index); }));

    companion.commands().setSearch(true);
    EXPECT_EQ(CommandBarHotKey::registered(), SearchShortcut::standard());
    companion.commands().setSearch(false);
}
