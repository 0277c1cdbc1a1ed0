// The panel's agent rows under a window manager (openbox), driven by real pointer moves and keys.
#include "StandInMenuBar.h"
#include "WindowManager.h"
#include "companion/Account.h"
#include "companion/PanelRows.h"
#include "companion/PanelState.h"
#include "companion/RefreshLoop.h"
#include "menu/agents/CleanHarnessRowModel.h"
#include "menu/panel/HarnessHover.h"
#include "menu/panel/MenuPanelHost.h"
#include "platform/StatusStrip.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"
#include "support/Xdotool.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The agents' rows lit as hovered, by agent.
void collectLit(QQuickItem* item, QStringList& rows) {
    if (auto* row = qvariant_cast<CleanHarnessRowModel*>(item->property("model")))
        if (item->isVisible() && row->hover()->highlighted())
            rows << row->harness();
    for (QQuickItem* child : item->childItems())
        collectLit(child, rows);
}

QStringList lit(QQuickItem* root) {
    QStringList rows;
    collectLit(root, rows);
    return rows;
}

// Tab puts the keyboard on an agent's tile, which lights its row as a hover would; once the
// pointer has been on another row and left the panel, no row looks hovered.
TEST(RowHoverUnderWindowManagerX11, NoRowStaysLitOnceThePointerHasComeAndGone) {
    if (!WindowManager::installed())
        GTEST_SKIP() << "openbox is not installed (scripts/setup installs it)";
    WindowManager manager;
    ASSERT_TRUE(manager.start());
    MenuBar bar(standInLaunch(), standInMenuBar());
    const auto model = bar.start(std::nullopt);
    ASSERT_TRUE(model);
    Companion& companion = *bar.companion();
    StatusStrip* strip = bar.item()->strip();
    ASSERT_TRUE(waitUntil([&] { return !WindowManager::frameOf(strip->winId()).isEmpty(); }, 30s));
    ASSERT_TRUE(waitUntil(
        [&] { return companion.account().connected() && !companion.refreshLoop().refreshing(); },
        60s));
    ASSERT_TRUE(click(WindowManager::frameOf(strip->winId()).center()));
    ASSERT_TRUE(waitUntil([&] { return bar.panel() != nullptr; }, 5s));
    MenuPanelHost& host = *bar.panel();
    ASSERT_TRUE(waitUntil([&] { return host.visible() && host.window().isActive(); }, 30s));
    QQuickItem* root = host.root();

    // Tab until a tile holds the keyboard.
    QQuickItem* focused = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            focused = host.window().activeFocusItem();
            if (focused && focused->objectName() == "tile" && lit(root).size() == 1)
                return true;
            xdotool({"key", "Tab"});
            return waitUntil([&] { return lit(root).size() == 1; }, 1s);
        },
        30s))
        << "no agent's tile took the keyboard";
    const QString keyed = lit(root).first();

    // The pointer rests on another agent's tile, then leaves the panel.
    QQuickItem* other = find(root, [&](QQuickItem* i) {
        auto* row = qvariant_cast<CleanHarnessRowModel*>(i->property("model"));
        return row && row->harness() != keyed && row->row().clickable;
    });
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(moveTo(centre(other)));
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto& hovered = companion.panel().activeHover();
            return hovered && *hovered != keyed;
        },
        30s))
        << companion.panel().activeHover().value_or("none").toStdString() << " "
        << centre(other).x() << "," << centre(other).y();
    ASSERT_TRUE(moveTo(host.window().geometry().topLeft() - QPoint(300, -300)));
    EXPECT_TRUE(waitUntil([&] { return lit(root).isEmpty(); }, 10s))
        << "still lit: " << lit(root).join(", ").toStdString();
    model->shutdown();
}

} // namespace
