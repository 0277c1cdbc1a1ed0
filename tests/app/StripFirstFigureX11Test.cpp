#include "StandInMenuBar.h"
#include "platform/StatusStrip.h"
#include "support/Wait.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace std::chrono_literals;

// Whether the strip drew its first figure before the panel was made: the strip draws what it
// shows in its paint event and hands it to the X server right after.
class FirstFigure : public QObject {
public:
    explicit FirstFigure(MenuBar& bar) : bar_(bar) {
        bar.item()->strip()->installEventFilter(this);
    }
    std::optional<bool> beforePanel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == bar_.item()->strip() && event->type() == QEvent::Paint && !beforePanel &&
            bar_.item()->title().text.startsWith('$'))
            beforePanel = bar_.panel() == nullptr;
        return false;
    }

private:
    MenuBar& bar_;
};

} // namespace

// Making the panel holds the main thread longer than the rest of the start: the strip draws the
// first figure first, whether it is there at once from the day's cache (the second start) or
// comes from the CLI a moment later (the first).
TEST(StripFirstFigureX11, TheFirstFigureIsDrawnBeforeThePanelIsMade) {
    MenuBar::Services services = standInMenuBar();
    services.panelLatest = std::chrono::hours(1); // only the figures make the panel
    const LaunchOptions options = standInLaunch();
    for (const char* start : {"first start", "second start, from the day's cache"}) {
        SCOPED_TRACE(start);
        MenuBar bar(options, services);
        ASSERT_TRUE(bar.start(std::nullopt));
        FirstFigure first(bar);
        ASSERT_TRUE(waitUntil([&] { return bar.panel() != nullptr; }, 30s));
        ASSERT_TRUE(waitUntil([&] { return first.beforePanel.has_value(); }, 30s));
        EXPECT_TRUE(*first.beforePanel);
        bar.companion()->shutdown();
    }
}
