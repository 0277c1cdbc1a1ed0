// The settings card's search switch through the app's own wiring of the command bar: the hot key
// and the session index follow each toggle at once, not one toggle late.
#include "app/CommandBarWiring.h"
#include "commandbar/CommandBarController.h"
#include "commandbar/CommandBarHotKey.h"
#include "companion/AppSettings.h"
#include "companion/Companion.h"
#include "companion/CompanionCommands.h"
#include "companion/RefreshLoop.h"
#include "index/SessionIndex.h"
#include "platform/Blocking.h"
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
    ASSERT_TRUE(companion.settings().searchAvailable()) << "the flag's override is on";
    ASSERT_FALSE(companion.settings().searchEnabled()) << "search starts off";
    const QString index = SessionIndex::defaultPath();
    CommandBarController& bar = CommandBarController::shared();

    companion.commands().setSearch(true);
    EXPECT_EQ(CommandBarHotKey::registered(), SearchShortcut::standard()) << "on: the hot key";
    EXPECT_TRUE(waitUntil([&] { return QFileInfo::exists(index); }))
        << "on: " << index.toStdString();
    xdotool({"key", "shift+super+k"});
    EXPECT_TRUE(waitUntil([&] { return bar.visible(); })) << "the hot key shows the bar";

    companion.commands().setSearch(false);
    EXPECT_FALSE(CommandBarHotKey::registered().has_value()) << "off: no hot key";
    EXPECT_FALSE(bar.visible()) << "off: the bar is hidden";
    EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(index); })) << "off: the index is gone";

    companion.commands().setSearch(true);
    EXPECT_EQ(CommandBarHotKey::registered(), SearchShortcut::standard())
        << "on again: the hot key";
    companion.commands().setSearch(false);

    // As the app quits, the model first: nothing the model or the bar started (the CLI's reads,
    // the scan of running sessions, the index's refresh) runs on while the process ends and
    // destroys the statics it reads.
    companion.shutdown();
    EXPECT_TRUE(waitUntil([&] { return !companion.refreshLoop().refreshing(); }))
        << "the CLI's reads ran on";
    CommandBarWiring::shutDown();
    EXPECT_TRUE(bar.model().idle() && !SessionIndex::shared().isRefreshing())
        << "the bar's work ran on";
    EXPECT_TRUE(Blocking::settle(std::chrono::seconds(20))) << "a blocking job ran on";
}
