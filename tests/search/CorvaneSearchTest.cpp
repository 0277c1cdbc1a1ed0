#include "search/CorvaneSearch.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// The command bar as the switch drives it, written down call by call.
class CorvaneSearchTest : public ::testing::Test {
protected:
    CorvaneSearchTest() {
        search.setBar({
            [this](bool hotKey) { calls << QStringLiteral("install %1").arg(hotKey); },
            [this](bool erasing) { calls << QStringLiteral("uninstall %1").arg(erasing); },
            [this](const SearchShortcut& s) {
                calls << "register " + s.keycaps().join(QString());
                if (refuse)
                    return false;
                registered = s;
                return true;
            },
            [this] {
                calls << "unregister";
                registered.reset();
            },
            [this] { calls << "remove index"; },
        });
    }
    void choose(bool on) { defaults.setBool(CorvaneSearch::enabledKey, on); }

    bool flag = true;
    bool refuse = false;
    std::optional<SearchShortcut> registered;
    QStringList calls;
    UserDefaults defaults = UserDefaults::standard();
    CorvaneSearch search{{[this] { return flag; }, {}}};
};

const SearchShortcut commandJ{38, SearchShortcut::command, "J"};

} // namespace

TEST_F(CorvaneSearchTest, TheBarRunsWhileTheFlagAndTheChoiceAreBothOn) {
    // Not chosen and not running: an index left by an earlier run goes at every apply.
    defaults.setValue("vistrelWholeListRead.current", 5.0);
    search.apply();
    search.apply();
    EXPECT_EQ(calls, QStringList({"remove index", "remove index"}));
    EXPECT_FALSE(defaults.contains("vistrelWholeListRead.current"));
    EXPECT_FALSE(search.isEnabled());

    calls.clear();
    search.setEnabled(true);
    EXPECT_TRUE(search.running());
    EXPECT_TRUE(search.isEnabled());
    search.apply(); // already in line
    EXPECT_EQ(calls, QStringList({"install 1"}));

    // The flag going off keeps the index of a user who still has search chosen.
    flag = false;
    search.apply();
    EXPECT_FALSE(search.isEnabled());
    EXPECT_EQ(calls.last(), "uninstall 0");
    flag = true;
    search.apply();
    EXPECT_EQ(calls.last(), "install 1");

    // Turning search off while it runs erases the index.
    search.setEnabled(false);
    EXPECT_EQ(calls.last(), "uninstall 1");
    EXPECT_FALSE(search.running());
    EXPECT_EQ(defaults.boolValue(CorvaneSearch::enabledKey), false);
}

TEST_F(CorvaneSearchTest, TheSetupIsFinishedOnce) {
    EXPECT_TRUE(search.needsSetup());
    defaults.setString(CorvaneSearch::setUpKey, "later");
    EXPECT_TRUE(search.needsSetup());
    search.finishSetup();
    EXPECT_FALSE(search.needsSetup());
}

TEST_F(CorvaneSearchTest, ANewShortcutIsStoredOnlyWhenItCouldBeRegistered) {
    // While the feature is off nothing is registered; the shortcut waits for the next start.
    EXPECT_TRUE(search.setShortcut(commandJ));
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(SearchShortcut::stored(defaults), commandJ);

    choose(true);
    search.apply();
    registered = SearchShortcut::standard();
    refuse = true;
    EXPECT_FALSE(search.setShortcut(SearchShortcut{40, SearchShortcut::option, "K"}));
    EXPECT_EQ(SearchShortcut::stored(defaults), commandJ);
    EXPECT_EQ(registered, SearchShortcut::standard()); // the old hot key still works
    refuse = false;
    EXPECT_TRUE(search.setShortcut(SearchShortcut{40, SearchShortcut::option, "K"}));
    EXPECT_EQ(SearchShortcut::stored(defaults)->carbonModifiers, SearchShortcut::option);

    // Clearing always succeeds and stays cleared.
    EXPECT_TRUE(search.setShortcut(std::nullopt));
    EXPECT_FALSE(registered);
    EXPECT_EQ(SearchShortcut::stored(defaults), std::nullopt);
    calls.clear();
    search.pauseShortcut();
    search.resumeShortcut(); // nothing stored: nothing to register again
    EXPECT_EQ(calls, QStringList({"unregister"}));

    search.setShortcut(commandJ);
    search.pauseShortcut();
    search.resumeShortcut();
    EXPECT_EQ(registered, commandJ);
}
