#include "StandInMenuBar.h"
#include "companion/AppSettings.h"
#include "companion/Companion.h"
#include "companion/HistoryReads.h"
#include "companion/HistorySelection.h"
#include "companion/PanelState.h"
#include "companion/SpendReads.h"
#include "companion/UsageCharts.h"
#include "companion/UsageReads.h"
#include "menu/panel/MenuPanelHost.h"
#include "menu/settings/SettingsCardModel.h"
#include "platform/StatusItem.h"
#include "platform/StatusStrip.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// A menu bar over the stand-in CLI's demo account, with a strip status item (no bus).
class MenuBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestEnvironment::pinLocale("en_US");
        TestEnvironment::setEnv("PELM_STANDIN_HOME",
                                (TestEnvironment::home() + "/standin").toStdString());
    }

    MenuBar::Services services() {
        MenuBar::Services s = standInMenuBar();
        s.makeCompanion = [this, make = s.makeCompanion](const LaunchOptions& options) {
            ++companions;
            return make(options);
        };
        s.readPolicy = [this] {
            return policy;
        };
        return s;
    }

    LaunchOptions options() {
        LaunchOptions o;
        o.cli = TestEnvironment::pelm();
        return o;
    }

    int companions = 0;
    PolicySnapshot policy;
};

} // namespace

TEST_F(MenuBarTest, StartsOnceAndShowsTheDaysSpend) {
    MenuBar bar(options(), services());
    EXPECT_FALSE(bar.hasMenuBar());
    const auto model = bar.start(std::nullopt);
    ASSERT_TRUE(model);
    ASSERT_TRUE(bar.hasMenuBar());
    StatusItem* item = bar.item();
    EXPECT_EQ(bar.statusUpdates(), 1) << "the first update runs while the pipeline is built";
    EXPECT_EQ(item->title().text, "—");
    EXPECT_EQ(item->accessibleName(), "Pelm Corvane spend");

    EXPECT_TRUE(bar.start(std::nullopt));
    EXPECT_EQ(bar.item(), item);
    EXPECT_EQ(companions, 1);

    ASSERT_TRUE(waitUntil([&] { return item->title().text.startsWith('$'); }, 30s))
        << item->title().text.toStdString();
    EXPECT_TRUE(item->toolTip().startsWith("Pelm Corvane · $")) << item->toolTip().toStdString();
    model->shutdown();
}

// The panel's views are made after the first title with figures is drawn, so that the start
// shows the day's spend sooner; without figures a click, a request to open or a moment after
// the start makes them.
TEST_F(MenuBarTest, ThePanelIsMadeAfterTheFirstTitle) {
    MenuBar::Services s = services();
    // The snapshot never ends: no figures. These starts come first, as a snapshot that does end
    // leaves the day's figures in the cache for every later start to show at once.
    TestEnvironment::setEnv("PELM_STANDIN_SCENARIO", R"({"snapshot_pause_ms": 600000})");
    s.panelLatest = std::chrono::hours(1);
    {
        MenuBar bar(options(), s);
        ASSERT_TRUE(bar.start(std::nullopt));
        emit bar.item()->clicked(QRect(1500, 0, 60, 24));
        ASSERT_NE(bar.panel(), nullptr) << "made at the click";
        EXPECT_TRUE(waitUntil([&] { return bar.panelVisible(); }));
        bar.companion()->shutdown();
    }
    s.panelLatest = std::chrono::milliseconds(100);
    {
        MenuBar bar(options(), s);
        ASSERT_TRUE(bar.start(std::nullopt));
        EXPECT_TRUE(waitUntil([&] { return bar.panel() != nullptr; }, 10s))
            << "made a moment later";
        EXPECT_EQ(bar.item()->title().text, "—");
        bar.companion()->shutdown();
    }
    TestEnvironment::setEnv("PELM_STANDIN_SCENARIO", std::nullopt);
    s.panelLatest = std::chrono::hours(1);
    MenuBar bar(options(), s);
    ASSERT_TRUE(bar.start(std::nullopt));
    EXPECT_EQ(bar.panel(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return bar.panel() != nullptr; }, 30s));
    EXPECT_TRUE(bar.item()->title().text.startsWith('$')) << "the title came first";
    bar.companion()->shutdown();
}

TEST_F(MenuBarTest, EveryChangeRunsOneUpdateAndMayReplaceTheOpenPanel) {
    MenuBar bar(options(), services());
    ASSERT_TRUE(bar.start(std::nullopt));
    Companion& companion = *bar.companion();
    bool visible = false;
    int placements = 0;
    bar.panelVisible = [&] {
        return visible;
    };
    bar.schedulePlace = [&] {
        ++placements;
    };

    int before = bar.statusUpdates();
    companion.selection().setHistoryRange(
        companion.selection().historyRange()); // an equal value still counts
    EXPECT_EQ(bar.statusUpdates(), before + 1);
    EXPECT_EQ(placements, 0) << "nothing changed in size";

    companion.settings().setStatusDisplay(StatusDisplay::pelmFill);
    EXPECT_EQ(bar.statusUpdates(), before + 2);
    EXPECT_EQ(bar.item()->title().text, "");
    EXPECT_TRUE(bar.item()->hasImage());
    EXPECT_EQ(placements, 0) << "the panel is closed";

    visible = true;
    companion.settings().setStatusDisplay(StatusDisplay::spent);
    EXPECT_EQ(placements, 1);
    EXPECT_FALSE(bar.item()->hasImage());
    companion.shutdown();
}

TEST_F(MenuBarTest, AMovedPolicyStartsNothing) {
    MenuBar bar(options(), services());
    PolicySnapshot expected;
    expected.state = PolicySnapshot::State::managedReady;
    EXPECT_FALSE(bar.start(expected));
    EXPECT_FALSE(bar.hasMenuBar());
    EXPECT_EQ(bar.companion(), nullptr);
    EXPECT_EQ(companions, 0);
    EXPECT_TRUE(bar.start(policy)) << "the snapshot read now";
}

TEST_F(MenuBarTest, AClickTogglesThePanelStateWithItsAnchor) {
    MenuBar bar(options(), services());
    ASSERT_TRUE(bar.start(std::nullopt));
    emit bar.item()->clicked(QRect(1500, 0, 60, 24));
    EXPECT_EQ(bar.lastAnchor(), QRect(1500, 0, 60, 24));
    EXPECT_TRUE(bar.companion()->visible());
    EXPECT_TRUE(bar.panelVisible());
    // The second click fades the panel out; the model hears of it once it is gone.
    emit bar.item()->clicked(QRect(1500, 0, 60, 24));
    EXPECT_TRUE(waitUntil([&] { return !bar.companion()->visible(); }));
    EXPECT_FALSE(bar.panelVisible());
    bar.companion()->shutdown();
}

TEST_F(MenuBarTest, TheOpenPanelLightsTheStripAndFollowsItAndTheScreens) {
    MenuBar bar(options(), services());
    ASSERT_TRUE(bar.start(std::nullopt));
    StatusStrip* strip = bar.item()->strip();
    ASSERT_TRUE(strip);
    emit bar.item()->clicked(strip->frameGeometry());
    ASSERT_TRUE(waitUntil([&] { return strip->highlighted(); })) << "lit while open";
    MenuPanelHost& panel = *bar.panel();
    const QRect frame = panel.window().geometry();
    const double caret = panel.sizing().caretX();

    // The strip moves, as it does when its screen changes size: the panel follows it.
    strip->setGeometry(strip->geometry().translated(-400, 0));
    ASSERT_TRUE(waitUntil(
        [&] { return panel.window().geometry() != frame || panel.sizing().caretX() != caret; }));

    emit bar.item()->clicked(strip->frameGeometry());
    ASSERT_TRUE(waitUntil([&] { return !bar.panelVisible(); }));
    EXPECT_FALSE(strip->highlighted());

    // A screen's change places an open panel again, and leaves a closed one alone.
    bool open = true;
    int placements = 0;
    bar.panelVisible = [&] {
        return open;
    };
    bar.schedulePlace = [&] {
        ++placements;
    };
    QScreen* screen = QGuiApplication::primaryScreen();
    QMetaObject::invokeMethod(screen, "availableGeometryChanged",
                              Q_ARG(QRect, screen->availableGeometry()));
    EXPECT_EQ(placements, 1);
    open = false;
    QMetaObject::invokeMethod(screen, "availableGeometryChanged",
                              Q_ARG(QRect, screen->availableGeometry()));
    EXPECT_EQ(placements, 1);
    bar.companion()->shutdown();
}

// The app shell asks the policy every 5 s; only a verdict that changed is announced, so the views
// that follow the settings do not rebuild on every tick.
TEST_F(MenuBarTest, AnUnchangedTelemetryVerdictIsNotAnnouncedAgain) {
    MenuBar bar(options(), services());
    const auto model = bar.start(std::nullopt);
    ASSERT_TRUE(model);
    AppSettings& settings = bar.companion()->settings();
    int announced = 0;
    QObject::connect(&settings, &AppSettings::changed, [&](AppSettings::Field field) {
        announced += field == AppSettings::Field::telemetryAllowed;
    });
    const bool allowed = settings.telemetryAllowed();
    model->setTelemetryAllowed(allowed);
    EXPECT_EQ(announced, 0);
    model->setTelemetryAllowed(!allowed);
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(settings.telemetryAllowed(), !allowed);
    model->shutdown();
}

// The policy's verdict on launch at login reaches the settings card's switch.
TEST_F(MenuBarTest, ThePolicysLoginVerdictLocksTheSettingsSwitch) {
    MenuBar bar(options(), services());
    const auto model = bar.start(std::nullopt);
    ASSERT_TRUE(model);
    bar.companion()->settings().setLoginEnabled(false);
    SettingsCardModel card;
    card.setCompanion(bar.companion());
    const auto locked = [&] {
        nextTurn();
        for (const KeyedListModel::Row& row : card.rows()->rows())
            if (row.key == "switch:login")
                return row.fields.value("locked").toBool();
        return false;
    };
    EXPECT_FALSE(locked());
    model->setLoginPolicy(false, true);
    EXPECT_TRUE(locked());
    model->setLoginPolicy(true, true);
    EXPECT_FALSE(locked());
    model->shutdown();
}

// "Spend limit %" is the limit's use in its own period (the stand-in's month) on whichever range
// the panel shows, as the strip's other choices always mean today.
TEST_F(MenuBarTest, TheSpendLimitPercentKeepsToTheLimitsPeriodOnEveryRange) {
    MenuBar bar(options(), services());
    ASSERT_TRUE(bar.start(std::nullopt));
    Companion& c = *bar.companion();
    c.settings().setStatusDisplay(StatusDisplay::budgetPercent);
    for (const HistoryRange& range :
         {HistoryRange::week(), HistoryRange::today(), HistoryRange::month()}) {
        c.history().selectRange(range);
        const auto key = range.key(c.currentTime(), c.localCalendar());
        ASSERT_TRUE(waitUntil(
            [&] {
                const auto& usage = c.usage().state();
                return c.spend().state().aiSpend && usage.usage &&
                       (key == 1 || usage.rangeUsage.count(key));
            },
            30s))
            << range.id().toStdString();
        const auto limit = c.charts().effectiveLimit();
        ASSERT_TRUE(limit);
        const QString percent =
            QString::number(std::llround(limit->spent / limit->amount * 100)) + "%";
        EXPECT_EQ(bar.item()->title().text, percent)
            << range.id().toStdString() << ": $" << limit->spent << " of $" << limit->amount << " "
            << limit->interval.value_or("").toStdString();
    }
    c.shutdown();
}
