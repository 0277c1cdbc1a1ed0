// The search shortcut over its life, through the app's own wiring of the command bar and a real
// key grab: whichever shortcut is registered opens the bar.
#include "app/CommandBarWiring.h"
#include "commandbar/CommandBarController.h"
#include "commandbar/CommandBarModel.h"
#include "support/Wait.h"
#include "support/Xdotool.h"

#include <gtest/gtest.h>

namespace {

// A press of the keys on the X server toggles the bar to `shown`.
bool pressTurns(const QString& keys, bool shown) {
    xdotool({QStringLiteral("key"), keys});
    return waitUntil([&] { return CommandBarController::shared().visible() == shown; });
}

} // namespace

TEST(CommandBarShortcutX11, WhicheverShortcutIsRegisteredOpensTheBar) {
    CorvaneSearch search({[] { return true; }, UserDefaults::standard});
    search.setBar(CommandBarWiring::bar());
    const SearchShortcut ctrlAltJ{38, SearchShortcut::control | SearchShortcut::option, "J"};
    const SearchShortcut altSuperK{40, SearchShortcut::option | SearchShortcut::command, "K"};

    struct Row {
        const char* life;
        std::function<void()> change;
        QString keys;
    };
    // The cleared shortcut comes first, as after a restart: nothing was registered at install.
    const std::vector<Row> rows{
        {"cleared, then recorded",
         [&] {
             SearchShortcut::store(std::nullopt, UserDefaults::standard());
             search.setEnabled(true);
             ASSERT_TRUE(search.setShortcut(ctrlAltJ));
         },
         "ctrl+alt+j"},
        {"stored at install",
         [&] {
             search.setEnabled(false);
             SearchShortcut::store(SearchShortcut::standard(), UserDefaults::standard());
             search.setEnabled(true);
         },
         "shift+super+k"},
        {"changed while running", [&] { ASSERT_TRUE(search.setShortcut(altSuperK)); },
         "alt+super+k"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.life);
        row.change();
        EXPECT_TRUE(pressTurns(row.keys, true));
        EXPECT_TRUE(pressTurns(row.keys, false));
    }
    // The shortcut it replaced no longer reaches the bar.
    xdotool({"key", "shift+super+k", "alt+super+k"});
    EXPECT_TRUE(waitUntil([] { return CommandBarController::shared().visible(); }));
    search.setEnabled(false);
    // As the app quits: the scan of running sessions the open bar started, and the index's
    // refresh, are over before the process ends and destroys the statics they read.
    CommandBarWiring::shutDown();
    EXPECT_TRUE(CommandBarController::shared().model().idle()) << "the bar's work ran on";
}
