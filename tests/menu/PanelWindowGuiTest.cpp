#include "companion/Companion.h"
#include "companion/CompanionCommands.h"
#include "companion/PanelRows.h"
#include "companion/PanelState.h"
#include "companion/Workloads.h"
#include "menu/panel/MenuPanelHost.h"
#include "menu/panel/MenuPanelModel.h"
#include "menu/panel/SettingsRowModel.h"
#include "menu/settings/SettingsCardModel.h"
#include "support/QuickInput.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"
#include "ui/Motion.h"
#include "ui/PopoverWindow.h"
#include "ui/ScreenGeometry.h"
#include "ui/SelectorPlacement.h"
#include "ui/SideCardPlacement.h"
#include "ui/SnappyPopover.h"
#include "ui/ViewTestEnvironment.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// The offscreen screen is 800 points wide without bars; the strip sits at its top right.
const QRect strip(700, 0, 60, 24);

struct PanelWindowTest : ::testing::Test {
    ViewTestEnvironment env;
    QQmlEngine engine;
    std::unique_ptr<Companion> companion;
    std::unique_ptr<MenuPanelModel> model;
    std::unique_ptr<MenuPanelHost> host;
    int hidden = 0;

    StatusAnchor anchor{strip, strip, false};

    void start(const QUrl& root = QUrl(
                   QStringLiteral("qrc:/qt-project.org/imports/Corvane/Menu/MenuLayout.qml"))) {
        companion = std::make_unique<Companion>(Companion::PreviewTag{}, PreviewFixture::load());
        model = std::make_unique<MenuPanelModel>(*companion);
        MenuPanelHost::Model m;
        m.menuOpened = [this] {
            companion->menuOpened();
        };
        m.panelVisible = [this](bool shown) {
            if (!shown)
                ++hidden;
        };
        m.clearSideCard = [this] {
            companion->panel().setExtensionMode(std::nullopt);
        };
        m.sideCardOpen = [this] {
            return companion->panel().extensionMode().has_value();
        };
        m.resetForCloseAll = [this] {
            companion->commands().resetPanelForCloseAll();
        };
        m.resetAfterClose = [this] {
            companion->commands().resetPanelAfterClose();
        };
        host = std::make_unique<MenuPanelHost>(
            engine, QVariantMap{{"panel", QVariant::fromValue(model.get())}}, std::move(m),
            [this] { return anchor; }, root);
        ASSERT_NE(host->root(), nullptr);
    }

    void press(QWindow& window, QPoint global, Qt::Key key = Qt::Key_unknown) {
        if (key != Qt::Key_unknown) {
            QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(&window, &down);
            return;
        }
        const QPointF local = global - window.position();
        QMouseEvent down(QEvent::MouseButtonPress, local, local, QPointF(global), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &down);
    }
};

TEST_F(PanelWindowTest, OpensUnderTheStripAndFitsItsContent) {
    ASSERT_NO_FATAL_FAILURE(start());
    host->show(true);
    env.advance(0);
    ASSERT_TRUE(host->visible());
    EXPECT_FALSE(host->opening());
    EXPECT_TRUE(host->sizing().animated());
    // Centred under the strip, then kept 8 points inside the screen; 2 points into the strip.
    // The sample's agent rows can make the body taller than the screen: the window stops at the
    // limit and the body scrolls.
    const double h = host->contentHeight();
    const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    // The whole window, its shadow's room too, fits the screen's available height: a window
    // manager moves one that does not, cutting off the panel's foot.
    EXPECT_DOUBLE_EQ(host->sizing().maxHeight(), screenHeight - 22 - 36);
    const double shown = std::min(h, host->sizing().maxHeight() + 36);
    EXPECT_EQ(host->window().geometry(), QRect(452, 22, 368, int(shown)));
    EXPECT_DOUBLE_EQ(host->sizing().caretX(), 730 - 452 - 28);
    EXPECT_DOUBLE_EQ(host->sizing().surfaceHeight(), h - 36);
    EXPECT_EQ(host->window().overflowing(), h > shown + 0.5);
    EXPECT_TRUE(companion->visible());

    // Escape closes it (fading 0.08 s), unless a side card is open: then the card takes it.
    companion->panel().setExtensionMode(QStringLiteral("settings"));
    nextTurn();
    press(host->window(), {}, Qt::Key_Escape);
    env.advance(100);
    EXPECT_TRUE(host->visible());
    companion->panel().setExtensionMode(std::nullopt);
    nextTurn();
    press(host->window(), {}, Qt::Key_Escape);
    EXPECT_TRUE(host->closing());
    env.advance(79);
    EXPECT_TRUE(host->visible());
    env.advance(1);
    EXPECT_FALSE(host->visible());
    EXPECT_EQ(hidden, 1);
}

// Escape pressed in the window a row opened, while the panel still fades out, reaches that
// window (the connectors window closes on it) instead of going to the panel.
TEST_F(PanelWindowTest, WhileItFadesOutEscapeGoesToTheWindowThatHasTheKeyboard) {
    ASSERT_NO_FATAL_FAILURE(start());
    host->show(true);
    env.advance(0);
    struct Other : QWindow {
        int escapes = 0;
        bool event(QEvent* event) override {
            if (event->type() == QEvent::KeyPress)
                ++escapes;
            return QWindow::event(event);
        }
    } other;
    host->closeMain();
    ASSERT_TRUE(host->closing() && host->visible());
    press(other, {}, Qt::Key_Escape);
    EXPECT_EQ(other.escapes, 1);
    env.advance(80);
    EXPECT_FALSE(host->visible());
}

TEST_F(PanelWindowTest, GrowsAtOnceShrinksLaterAndScrollsPastTheScreen) {
    ASSERT_NO_FATAL_FAILURE(
        start(QUrl::fromLocalFile(TestEnvironment::fixture("menu/ResizingPanel.qml"))));
    host->show(true);
    env.advance(0);
    QQuickItem* root = host->root();
    EXPECT_EQ(host->window().height(), 245);

    root->setProperty("bodyHeight", 300);
    EXPECT_EQ(host->window().height(), 345); // growing is followed at once
    root->setProperty("bodyHeight", 250);
    env.advance(699);
    EXPECT_EQ(host->window().height(), 345);               // shrinking waits 0.7 s
    EXPECT_DOUBLE_EQ(host->sizing().surfaceHeight(), 259); // while the surface follows at once
    env.advance(1);
    EXPECT_EQ(host->window().height(), 295);

    // A growth within the 0.7 s cancels the pending shrink.
    root->setProperty("bodyHeight", 100);
    env.advance(300);
    root->setProperty("bodyHeight", 260);
    env.advance(1000);
    EXPECT_EQ(host->window().height(), 305);

    // Taller than the screen allows: the window stops at the height limit plus the insets and
    // the whole window below its top counts as the panel.
    root->setProperty("bodyHeight", 5000);
    const double limit = host->sizing().maxHeight();
    EXPECT_EQ(host->window().height(), int(limit + 36));
    EXPECT_LE(host->window().geometry().bottom(),
              QGuiApplication::primaryScreen()->availableGeometry().bottom());
    EXPECT_TRUE(host->window().overflowing());
    EXPECT_DOUBLE_EQ(host->window().hitFrame().height(), limit + 36);
}

TEST_F(PanelWindowTest, WhileOpenTheStripMovesTheCaretNotTheWindow) {
    ASSERT_NO_FATAL_FAILURE(start());
    host->show(true);
    env.advance(0);
    const QRect frame = host->window().geometry();
    // The strip grew leftwards: its middle is still 30 or more points inside the surface.
    anchor = StatusAnchor{QRect(560, 0, 200, 24), QRect(560, 0, 200, 24), false};
    host->schedulePlace();
    env.advance(40);
    EXPECT_EQ(host->window().geometry(), frame);
    EXPECT_DOUBLE_EQ(host->sizing().caretX(), 660 - 452 - 28);
    EXPECT_TRUE(host->sizing().caretGlides());
    // With less motion the caret jumps; a middle too close to the end moves the window.
    env.reduceMotion = true;
    anchor = StatusAnchor{QRect(300, 0, 100, 24), QRect(300, 0, 100, 24), false};
    host->schedulePlace();
    env.advance(40);
    EXPECT_FALSE(host->sizing().caretGlides());
    EXPECT_EQ(host->window().geometry().x(), 350 - 184);
    EXPECT_DOUBLE_EQ(host->sizing().caretX(), 156);
}

TEST_F(PanelWindowTest, RisesFromATrayAtTheBottom) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect tray(500, screen.bottom() + 1 - 30, 1, 1);
    anchor = StatusAnchor::from(tray, {{screen, screen}});
    ASSERT_TRUE(anchor.fromBottom);
    ASSERT_NO_FATAL_FAILURE(
        start(QUrl::fromLocalFile(TestEnvironment::fixture("menu/ResizingPanel.qml"))));
    host->show(true);
    env.advance(0);
    // Its bottom edge 2 points past the tray point's bar (the point itself on a bare screen),
    // centred on it, the caret at the bottom.
    EXPECT_TRUE(host->sizing().upward());
    EXPECT_EQ(host->window().geometry(), QRect(317, tray.y() + 2 - 245, 368, 245));
    EXPECT_DOUBLE_EQ(host->sizing().caretX(),
                     500.5 - 317 - 28); // the point's middle, on whole pixels
}

TEST_F(PanelWindowTest, ClicksElsewhereCloseClicksOnItDoNot) {
    ASSERT_NO_FATAL_FAILURE(start());
    host->show(true);
    env.advance(0);
    QWindow other;
    other.setGeometry(0, 300, 200, 200);
    other.show();
    // On the surface, and on the status item (its own click decides): the panel stays.
    press(host->window(), QPoint(600, 50));
    press(other, QPoint(730, 10));
    env.advance(100);
    EXPECT_TRUE(host->visible());
    // In the transparent margin beside the surface, and in another window: it closes.
    companion->panel().setActiveHover(QStringLiteral("codex"));
    press(host->window(), QPoint(460, 100));
    EXPECT_TRUE(host->closing());
    EXPECT_EQ(companion->panel().activeHover(), std::nullopt);
    env.advance(100);
    EXPECT_FALSE(host->visible());
}

TEST_F(PanelWindowTest, PopoversArePlacedByTheirRulesAndCloseByTheirs) {
    ASSERT_NO_FATAL_FAILURE(
        start(QUrl::fromLocalFile(TestEnvironment::fixture("menu/PopoverPanel.qml"))));
    host->show(true);
    env.advance(0);
    QQuickItem* root = host->root();
    auto* list = root->findChild<SnappyPopover*>("list");
    auto* card = root->findChild<SnappyPopover*>("card");
    ASSERT_TRUE(list && card);

    root->setProperty("listOpen", true);
    env.advance(0);
    auto* listWindow = dynamic_cast<PopoverWindow*>(list->coordinator().panel());
    ASSERT_TRUE(listWindow && listWindow->isVisible());
    const QRectF screen = ScreenGeometry::primary()->visibleFrame;
    const QRectF expected =
        SelectorPlacement::frame(list->rectOnScreen(), screen, {200, 120}, false);
    EXPECT_EQ(listWindow->geometry(), ScreenGeometry::toGlobal(expected).toRect());
    // Right-aligned with its anchor, 5 points below it: the anchor spans 512..612, 62..86.
    EXPECT_EQ(listWindow->geometry(), QRect(412, 91, 200, 120));

    // Escape closes the list first, then the panel.
    press(*listWindow, {}, Qt::Key_Escape);
    env.advance(100);
    EXPECT_FALSE(listWindow->isVisible());
    EXPECT_FALSE(root->property("listOpen").toBool());
    EXPECT_TRUE(host->visible());

    // A side card whose layout animates: a card beside the surface inside 24-point margins.
    root->setProperty("cardOpen", true);
    env.advance(0);
    auto* cardWindow = dynamic_cast<PopoverWindow*>(card->coordinator().panel());
    ASSERT_TRUE(cardWindow && cardWindow->isVisible());
    const QRectF surface = *host->window().surfaceFrame();
    const QRectF placed =
        SideCardPlacement::frame(card->rectOnScreen(), surface, screen, {150, 90}, false);
    EXPECT_EQ(card->coordinator().surfaceFrame(), placed);
    EXPECT_EQ(cardWindow->geometry(),
              ScreenGeometry::toGlobal(placed.adjusted(-24, -24, 24, 0)).toRect());
    EXPECT_EQ(cardWindow->geometry(), QRect(303, 142, 198, 114));

    // A click on its anchor row leaves it; one in its transparent margin closes it.
    press(host->window(), ScreenGeometry::toGlobal(card->rectOnScreen()).center().toPoint());
    env.advance(0);
    EXPECT_TRUE(cardWindow->isVisible());
    const QRect global = cardWindow->geometry();
    press(*cardWindow, QPoint(global.left() + 10, global.top() + 30));
    env.advance(100);
    EXPECT_FALSE(cardWindow->isVisible());
    EXPECT_FALSE(root->property("cardOpen").toBool());
}

// A card beside the panel that is taller than the screen, a hover card or one whose layout
// animates, keeps its header in sight 8 points under the screen's top, is cut to the screen's
// height less the margins, and scrolls the rest under the wheel.
TEST_F(PanelWindowTest, ACardTallerThanTheScreenShowsItsTopAndScrolls) {
    ASSERT_NO_FATAL_FAILURE(
        start(QUrl::fromLocalFile(TestEnvironment::fixture("menu/PopoverPanel.qml"))));
    host->show(true);
    env.advance(0);
    QQuickItem* root = host->root();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const char* name : {"tall", "tallSpring"}) {
        auto* card = root->findChild<SnappyPopover*>(name);
        ASSERT_NE(card, nullptr) << name;
        root->setProperty(QByteArray(name) + "Open", true);
        env.advance(600);
        auto* window = dynamic_cast<PopoverWindow*>(card->coordinator().panel());
        ASSERT_TRUE(window && window->isVisible()) << name;
        EXPECT_EQ(window->geometry().top(), screen.top() + 8) << name;
        const auto find = [&](const char* object) {
            return QuickInput::find(window->contentItem(), [&](QQuickItem* i) {
                return i->objectName() == QLatin1String(object) && i->isVisible();
            });
        };
        QQuickItem* scroller = find("cardScroller");
        ASSERT_NE(scroller, nullptr) << name;
        const QRectF view = scroller->mapRectToScene(scroller->boundingRect());
        EXPECT_EQ(view.height(), screen.height() - 16) << name;
        const auto shown = [&](const char* object) {
            QQuickItem* item = find(object);
            if (!item)
                return false;
            const QRectF box = item->mapRectToScene(item->boundingRect());
            return box.top() >= view.top() - 0.5 && box.bottom() <= view.bottom() + 0.5;
        };
        EXPECT_TRUE(shown("header")) << name;
        EXPECT_FALSE(shown("footer")) << name;
        const QPointF middle = view.center();
        for (int i = 0; i < 200 && !shown("footer"); ++i) {
            QWheelEvent wheel(middle, window->mapToGlobal(middle), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(window, &wheel);
            env.advance(50);
        }
        EXPECT_TRUE(shown("footer")) << name;
        EXPECT_FALSE(shown("header")) << name;
        root->setProperty(QByteArray(name) + "Open", false);
        env.advance(600);
    }
}

// The first item under `from` of a QML type, with that title when one is given.
QQuickItem* item(QQuickItem* from, const char* type, const QString& title = {}) {
    if (QString::fromUtf8(from->metaObject()->className()).startsWith(type) &&
        (title.isEmpty() || from->property("title") == title))
        return from;
    for (QQuickItem* child : from->childItems())
        if (QQuickItem* found = item(child, type, title))
            return found;
    return nullptr;
}

TEST_F(PanelWindowTest, TheSettingsRowOpensTheSettingsCardBesideThePanel) {
    ASSERT_NO_FATAL_FAILURE(start());
    host->show(true);
    env.advance(0);
    QQuickItem* settings = item(host->root(), "SettingsRow_QMLTYPE");
    ASSERT_NE(settings, nullptr);
    auto* row = settings->property("rules").value<SettingsRowModel*>();
    ASSERT_NE(row, nullptr);
    row->clicked();
    nextTurn();
    env.advance(0);
    ASSERT_EQ(companion->panel().extensionMode(), "settings");

    // The card's window shows the card's rows, the model's settings among them.
    auto* cardWindow =
        dynamic_cast<PopoverWindow*>(settings->findChild<SnappyPopover*>()->coordinator().panel());
    ASSERT_TRUE(cardWindow && cardWindow->isVisible());
    QQuickItem* cardItem = item(cardWindow->contentItem(), "SettingsCard_QMLTYPE");
    ASSERT_NE(cardItem, nullptr);
    auto* card = cardItem->property("rules").value<SettingsCardModel*>();
    env.advance(0);
    QStringList keys;
    for (const KeyedListModel::Row& r : card->rows()->rows())
        keys << r.key;
    EXPECT_TRUE(keys.contains("switch:login")) << keys.join(' ').toStdString();

    // Its Refresh closes it.
    QQuickItem* refresh = item(cardWindow->contentItem(), "SettingsMenuItem", "Refresh");
    ASSERT_NE(refresh, nullptr);
    QuickInput::click(refresh);
    env.advance(100);
    EXPECT_EQ(companion->panel().extensionMode(), std::nullopt);
    EXPECT_FALSE(cardWindow->isVisible());
}

// A control the keyboard reached keeps its focus ring only while the panel stays open: closed
// by its status item and opened again, the panel shows no ring.
TEST_F(PanelWindowTest, AKeyboardFocusRingGoesWhenThePanelCloses) {
    ASSERT_NO_FATAL_FAILURE(start());
    host->show(true);
    env.advance(0);
    host->window().grabWindow();
    QQuickItem* button = QuickInput::find(host->root(), [](QQuickItem* i) {
        return i->objectName() == "modelButton" && i->isVisible();
    });
    ASSERT_NE(button, nullptr);
    button->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(button->hasActiveFocus());
    for (int round = 0; round < 3; ++round) {
        host->toggle();
        env.advance(400);
        ASSERT_FALSE(host->visible());
        host->toggle();
        env.advance(400);
        ASSERT_TRUE(host->visible());
        EXPECT_FALSE(button->hasActiveFocus()) << "after " << round + 1 << " closes";
    }
}

// The card of the shown popover window that springs (the animated child panel's), if any.
QQuickItem* springingCard() {
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (auto* popover = qobject_cast<PopoverWindow*>(w); popover && popover->isVisible())
            if (QQuickItem* slot = QuickInput::find(popover->contentItem(), [](QQuickItem* i) {
                    return i->objectName() == "container" && i->isVisible();
                }))
                return slot->parentItem();
    return nullptr;
}

TEST_F(PanelWindowTest, TheModelCardSpringsWhenAWorkloadsSettingsArriveInTheMotion) {
    ASSERT_NO_FATAL_FAILURE(start());
    host->show(true);
    env.advance(0);
    companion->commands().openModels(QStringLiteral("claude-code"));
    env.advance(100);
    QQuickItem* card = springingCard();
    ASSERT_NE(card, nullptr) << "the model card is not in an animated child panel";
    const auto settled = [&] {
        env.advance(600);
        card->window()->grabWindow();
        env.advance(600);
        return card->height();
    };

    // "Daily" expanded: its settings are still being read.
    companion->workloads().setWorkloadDetails({});
    WorkloadDetail daily;
    daily.id = "w1";
    daily.name = "Daily";
    daily.model = "daily";
    daily.harnessStrategy = "fixed";
    workloadMotion([&] { companion->workloads().setExpandedWorkload(QStringLiteral("w1")); });
    nextTurn();
    const double waiting = settled();
    const auto arrive = [&] {
        workloadMotion([&] { companion->workloads().setWorkloadDetails({{"w1", daily}}); });
        nextTurn();
        card->window()->grabWindow();
        env.advance(60);
    };
    // The settings land in the motion: the card is on its way to its new height.
    arrive();
    const double midway = card->height();
    const double shown = settled();
    EXPECT_NE(shown, waiting);
    EXPECT_GT(std::abs(midway - waiting), 0.5);
    EXPECT_GT(std::abs(shown - midway), 0.5);

    // A change outside the motion, and any change with less motion, moves it at once.
    companion->workloads().setWorkloadDetails({});
    nextTurn();
    card->window()->grabWindow();
    env.advance(20);
    EXPECT_DOUBLE_EQ(card->height(), waiting);
    env.reduceMotion = true;
    arrive();
    EXPECT_DOUBLE_EQ(card->height(), shown);
}

} // namespace
