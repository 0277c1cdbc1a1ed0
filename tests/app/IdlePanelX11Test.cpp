#include "StandInMenuBar.h"
#include "charts/HistoryPlotView.h"
#include "companion/PanelState.h"
#include "companion/RefreshLoop.h"
#include "menu/panel/MenuPanelHost.h"
#include "platform/StatusStrip.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"
#include "ui/FrameTicker.h"
#include "ui/LoadingBar.h"
#include "ui/SoftwareRasterizer.h"
#include "ui/TickingItem.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

void collect(QQuickItem* item, std::vector<TickingItem*>& out) {
    if (auto* ticking = qobject_cast<TickingItem*>(item))
        out.push_back(ticking);
    for (QQuickItem* child : item->childItems())
        collect(child, out);
}

bool anyTickerRuns() {
    for (int interval : {0, 16, LoadingBar::frameInterval})
        if (FrameTicker::every(interval).state() == QAbstractAnimation::Running)
            return true;
    return false;
}

int ticking(QQuickItem* root) {
    std::vector<TickingItem*> items;
    collect(root, items);
    return static_cast<int>(std::count_if(items.begin(), items.end(),
                                          [](TickingItem* item) { return item->isTicking(); }));
}

} // namespace

// The panel closed while its loading views still show: the window is hidden, its items stay
// visible in it, and no frame ticker may run for them.
TEST(IdlePanelX11, AClosedPanelTicksNothing) {
    // The snapshot never ends while the test runs: the panel keeps showing that it loads.
    TestEnvironment::setEnv("PELM_STANDIN_SCENARIO", R"({"snapshot_pause_ms": 600000})");
    MenuBar bar(standInLaunch(), standInMenuBar());
    const auto model = bar.start(std::nullopt);
    ASSERT_TRUE(model);
    StatusStrip* strip = bar.item()->strip();
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(waitUntil([&] { return strip->isExposed(); }, 5s));

    ASSERT_TRUE(click(strip->frameGeometry().center()));
    ASSERT_TRUE(waitUntil([&] { return bar.panel() != nullptr; }, 5s)) << "made at the click";
    MenuPanelHost& host = *bar.panel();
    ASSERT_TRUE(waitUntil([&] { return host.visible() && host.window().isExposed(); }, 5s));
    ASSERT_TRUE(waitUntil([&] { return ticking(host.root()) > 0; }, 10s))
        << "the loading panel shows a spinner or a shimmer";

    ASSERT_TRUE(click(strip->frameGeometry().center()));
    ASSERT_TRUE(waitUntil([&] { return !host.window().isVisible(); }, 5s));
    EXPECT_EQ(ticking(host.root()), 0);
    EXPECT_FALSE(anyTickerRuns());
    model->shutdown();
}

// The usual day of an app started at login: the panel is made after the first title and never
// opened. Its chart takes each new history in a window that never paints, and no frame ticker
// may run for it or for anything else while the strip alone is shown.
TEST(IdlePanelX11, ANeverOpenedPanelTicksNothing) {
    MenuBar bar(standInLaunch(), standInMenuBar());
    const auto model = bar.start(std::nullopt);
    ASSERT_TRUE(model);
    ASSERT_TRUE(waitUntil([&] { return bar.panel() != nullptr; }, 30s));
    MenuPanelHost& host = *bar.panel();
    Companion& companion = *bar.companion();
    const auto plotShowsLines = [&] {
        std::vector<HistoryPlotView*> plots;
        const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (auto* plot = qobject_cast<HistoryPlotView*>(item))
                plots.push_back(plot);
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(host.root());
        return std::any_of(plots.begin(), plots.end(),
                           [](HistoryPlotView* plot) { return plot->model().showsLines(); });
    };
    ASSERT_TRUE(
        waitUntil([&] { return !companion.refreshLoop().refreshing() && plotShowsLines(); }, 30s))
        << "the chart took the account's history";
    EXPECT_FALSE(host.window().isVisible());
    EXPECT_FALSE(anyTickerRuns());
    EXPECT_EQ(ticking(host.root()), 0);
    model->shutdown();
}

// Where the display's OpenGL runs on the CPU (Xvfb's llvmpipe), the panel draws with the
// software scene graph, which repaints only what changed.
TEST(IdlePanelX11, OnACpuRasterizerThePanelDrawsInSoftware) {
    MenuBar::Services services = standInMenuBar();
    services.panelLatest = std::chrono::milliseconds(0);
    MenuBar bar(standInLaunch(), services);
    const auto model = bar.start(std::nullopt);
    ASSERT_TRUE(model);
    ASSERT_TRUE(waitUntil([&] { return bar.panel() != nullptr; }, 30s));
    const bool cpu = SoftwareRasterizer::names(SoftwareRasterizer::probe());
    const auto api = bar.panel()->window().rendererInterface()->graphicsApi();
    EXPECT_EQ(api == QSGRendererInterface::Software, cpu)
        << SoftwareRasterizer::probe().toStdString();
    model->shutdown();
}
