/*
 * Checks the panel's tool tips by hosting small QML views in a window, moving a simulated pointer
 * onto a control and reading the popup that appears. SetUp builds the Companion and the panel
 * model from the preview data, show wraps a view in a host item that carries both as properties,
 * and move updates the pointer. A test shows its view first, then finds the control, moves onto it
 * and advances env by HoverDelay::delay before it reads the result through tip or tipPlate. The
 * cases of the first test share one companion, so state set for one can reach the next.
 */
#include "companion/AppSettings.h"
#include "companion/CLIGateway.h"
#include "companion/Companion.h"
#include "companion/CompanionCommands.h"
#include "companion/HarnessActions.h"
#include "companion/HistoryReads.h"
#include "menu/agents/ClaudeCheckTargetValue.h"
#include "menu/panel/MenuPanelModel.h"
#include "support/QuickInput.h"
#include "support/TestEnvironment.h"
#include "ui/HoverDelay.h"
#include "ui/ViewTestEnvironment.h"
#include "usage/HistoryRange.h"

#include <QFile>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <functional>
#include <gtest/gtest.h>

// The help texts of the panel's controls show as tool tips: after the pointer has rested on the
// control for the desktop's delay, and gone once it leaves.

namespace {

using Find = std::function<bool(QQuickItem*)>;

using QuickInput::find;

// Opacity is not inherited in Qt Quick: a child of a fully transparent parent still reports its
// own value, so the ancestors are checked as well.
bool shown(QQuickItem* item) {
    for (QQuickItem* i = item; i; i = i->parentItem())
        if (!i->isVisible() || i->opacity() == 0)
            return false;
    return true;
}

// The predicate keeps the pointer and not a copy, so name has to outlive it; the callers here pass
// literals.
Find named(const char* name) {
    return [name](QQuickItem* i) {
        return i->objectName() == name && shown(i);
    };
}

Find typed(const char* type, const char* property = nullptr, const QString& value = {}) {
    return [=](QQuickItem* i) {
        // The class name of a type written in QML ends in a generated suffix, such as
        // Name_QMLTYPE_7, hence the comparison by prefix. Longer names with the same start match
        // too.
        if (!QString::fromUtf8(i->metaObject()->className()).startsWith(type) || !shown(i))
            return false;
        return !property || i->property(property).toString() == value;
    };
}

// The tool tip the window shows, if any.
QQuickItem* tipPlate(QQuickWindow& window) {
    // A popup is drawn in the window's overlay and not below its control, so the search starts at
    // the window's content item. Another open popup would match as well.
    return find(window.contentItem(), [](QQuickItem* i) {
        return QString::fromUtf8(i->metaObject()->className()).startsWith("QQuickPopupItem") &&
               shown(i);
    });
}

// The text of the tool tip the window shows, empty when none shows.
QString tip(QQuickWindow& window) {
    QQuickItem* plate = tipPlate(window);
    if (!plate)
        return {};
    QQuickItem* text = find(plate, [](QQuickItem* i) { return i->inherits("QQuickText"); });
    // A plate without a text item gives a marker instead of an empty string, so it can't pass for
    // "no tip" in the checks before the delay.
    return text ? text->property("text").toString() : QStringLiteral("(no text)");
}

struct HelpTipsGuiTest : ::testing::Test {
    void SetUp() override {
        TestEnvironment::pinLocale("en_US");
        PreviewFixture::Snapshot sample = PreviewFixture::load();
        // The desktop app's entry beside Claude Code splits its row into two targets.
        Harness desktop;
        desktop.harness = "desktop";
        desktop.name = "Claude Desktop";
        desktop.installed = true;
        sample.harnesses.push_back(desktop);
        // Savings that no strategy accounts for.
        sample.harnessUsage["claude-code"].summary.costSavingsUsd = Amount{40.0};
        // A week whose cost came partly from the user's own provider keys.
        QFile week(TestEnvironment::fixture(QStringLiteral("charts/usage-week-models.json")));
        ASSERT_TRUE(week.open(QIODevice::ReadOnly));
        sample.rangeUsage[7] = CLIGateway::decodeReply<Usage>(week.readAll());
        companion = std::make_unique<Companion>(Companion::PreviewTag{}, sample);
        companion->history().selectRange(HistoryRange::today());
        panel = std::make_unique<MenuPanelModel>(*companion);
    }
    void TearDown() override { root.reset(); }

    void show(const QByteArray& view) {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Corvane.Menu\nimport Corvane.Charts\n"
                          "import Corvane.Menu\n"
                          "Item { id: host; property var companion; property var panel\n" +
                              view + "\n}",
                          QUrl(QStringLiteral("qrc:/test/HelpTipHost.qml")));
        // The properties are set before the bindings first run, so the view finds its companion
        // from the start. If creation fails the cast gives null, and the assertion prints the QML
        // error.
        root.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{"companion", QVariant::fromValue(companion.get())},
             {"panel", QVariant::fromValue(panel.get())}})));
        ASSERT_TRUE(root) << component.errorString().toStdString();
        root->setParentItem(window.contentItem());
        window.resize(320, 500);
        window.show();
        // Layout settles as frames are made, so a few rounds of events, time and a rendered grab
        // come before a test reads a control's position.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            env.advance(50);
            window.grabWindow();
        }
    }
    // The position goes to both env.pointer and the event, and the two have to agree: env holds it
    // in global coordinates, the event carries window and global ones.
    void move(QPointF at) {
        env.pointer = window.mapToGlobal(at);
        QMouseEvent event(QEvent::MouseMove, at, window.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &event);
        QCoreApplication::processEvents();
    }

    ViewTestEnvironment env;
    std::unique_ptr<Companion> companion;
    std::unique_ptr<MenuPanelModel> panel;
    QQmlEngine engine;
    QQuickWindow window;
    // Declared last, so even without TearDown the item would go before the window, the engine and
    // the models its properties point to.
    std::unique_ptr<QQuickItem> root;
};

TEST_F(HelpTipsGuiTest, EachControlsHelpShowsAfterTheDelayAndGoesOnLeave) {
    const QByteArray agentRow = "CleanHarnessRow { width: 290; companion: host.companion; "
                                "harness: \"codex\" }";
    const QByteArray claudeRow = "CleanHarnessRow { width: 290; companion: host.companion; "
                                 "harness: \"claude-code\" }";
    const struct {
        const char* control;
        QByteArray view;
        // Puts the companion into the state the case needs before the view is created; empty when
        // the preview data is enough.
        std::function<void(Companion&)> before;
        Find find;
        QString text;
    } cases[] = {
        {"an agent's switch", agentRow, {}, named("tile"), "Disable Corvane in Codex"},
        {"an agent's model line",
         agentRow,
         {},
         named("modelButton"),
         "Corvane uses Frontier for this harness's requests."},
        {"the confirmation's check", agentRow,
         [](Companion& c) { c.harnessActions().requestToggleHarness("codex"); },
         typed("InlineConfirmBadge", "label", "Disable Corvane in Codex"),
         "Disable Corvane in Codex"},
        {"the confirmation's cancel", agentRow,
         [](Companion& c) { c.harnessActions().requestToggleHarness("codex"); },
         typed("InlineConfirmBadge", "label", "Cancel"), "Cancel"},
        {"a Claude target", claudeRow,
         [](Companion& c) { c.harnessActions().requestToggleHarness("claude-code"); },
         [](QQuickItem* i) {
             // The confirmation has a row of this type for both Claude targets, so the label picks
             // the desktop one added in SetUp.
             return typed("ClaudeCheckRow")(i) &&
                    i->property("target").value<ClaudeCheckTargetValue>().label == "Claude Desktop";
         },
         "Enable Corvane in Claude Desktop"},
        {"the grouping",
         "GroupByButton { companion: host.companion }",
         {},
         typed("GroupByButton"),
         "Group by"},
        {"the shortcut's reset", "SearchShortcutRow { width: 290; companion: host.companion }",
         [](Companion& c) { c.commands().setSearchShortcut(std::nullopt); }, named("reset"),
         "Reset to Shift+Super+K"},
        {"a workload of one's own",
         "WorkloadList { width: 290; picker: WorkloadPicker { companion: "
         "host.companion; client: \"claude-code\" } }",
         {},
         named("createWorkload"),
         "Create a coding workload of your own."},
        {"a workload's Use",
         "WorkloadSettingsCard { width: 290; companion: host.companion; client: "
         "\"claude-code\"; choiceId: \"w1\"; confirmed: true }",
         {},
         named("use"),
         "Use this workload as this harness's model."},
        {"savings without a strategy",
         "HarnessDetail { companion: host.companion; harness: \"claude-code\" }",
         {},
         named("unattributed"),
         "These savings have no recorded strategy-component breakdown."},
        {"launch at login, fixed by the policy",
         "SettingsCard { width: 245; companion: host.companion }",
         [](Companion& c) {
             c.settings().setLoginEnabled(true);
             c.settings().setLoginPolicy(true, false);
         },
         typed("SettingSwitch", "title", "Launch at login"),
         "Your organization's Corvane policy sets this. Contact IT to change it."},
        {"where the cost came from", "UsageHistorySection { width: 288; panel: host.panel }",
         [](Companion& c) { c.history().selectRange(HistoryRange::week()); }, named("spent"),
         "Where this cost came from"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        if (c.before)
            c.before(*companion);
        // A fatal failure inside show returns from show alone; without this wrapper the loop would
        // go on with no item.
        ASSERT_NO_FATAL_FAILURE(show(c.view));
        QQuickItem* control = find(root.get(), c.find);
        ASSERT_NE(control, nullptr);
        const QPointF middle =
            control->mapToScene(QPointF(control->width() / 2, control->height() / 2));
        // Starting in the far corner makes the later move an entry into the control, wherever the
        // previous case left the pointer.
        move({window.width() - 2.0, window.height() - 2.0});
        env.advance(50);
        move(middle + QPointF(1, 0));
        move(middle);
        // Stops 10 short of the delay, and the next 10 reach it exactly, so the tip has to appear
        // within that last step.
        env.advance(HoverDelay::delay - 10);
        EXPECT_EQ(tip(window), "") << "before the delay";
        env.advance(10);
        EXPECT_EQ(tip(window), c.text);
        move({window.width() - 2.0, window.height() - 2.0});
        env.advance(10);
        EXPECT_EQ(tip(window), "") << "after the pointer left";
        // The confirmation is held by the companion, so without this it could still be open when
        // the next case asks for its own.
        companion->harnessActions().dismissConfirmation();
        root.reset();
    }
}

TEST_F(HelpTipsGuiTest, TheCostTipLeavesTheLineUnderTheFigureInView) {
    companion->history().selectRange(HistoryRange::week());
    ASSERT_NO_FATAL_FAILURE(show("UsageHistorySection { width: 288; panel: host.panel }"));
    QQuickItem* spent = find(root.get(), named("spent"));
    // The first visible SecondaryText in the section is taken as the line under the figure.
    QQuickItem* saved = find(root.get(), typed("SecondaryText"));
    ASSERT_TRUE(spent && saved);
    move(spent->mapToScene(QPointF(spent->width() / 2, spent->height() / 2)));
    env.advance(HoverDelay::delay);
    QQuickItem* plate = tipPlate(window);
    ASSERT_NE(plate, nullptr);
    // Scene y grows downwards: the plate's top edge has to lie at or below the bottom edge of the
    // line.
    EXPECT_GE(plate->mapToScene(QPointF(0, 0)).y(),
              saved->mapToScene(QPointF(0, saved->height())).y());
}

} // namespace

TEST_F(HelpTipsGuiTest, ALongTipWrapsAndStaysOnTheSurfaceItsControlIsDrawnOn) {
    // The panel's body sits inset in its window, clipped to its surface; past it the window is
    // transparent, or shaped away without a compositor.
    ASSERT_NO_FATAL_FAILURE(show("Item { x: 28; width: 290; height: 400; clip: true\n"
                                 "CleanHarnessRow { width: 290; companion: host.companion; "
                                 "harness: \"codex\" } }"));
    QQuickItem* control = find(root.get(), named("modelButton"));
    ASSERT_NE(control, nullptr);
    move(control->mapToScene(QPointF(control->width() / 2, control->height() / 2)));
    env.advance(HoverDelay::delay);
    ASSERT_EQ(tip(window), "Corvane uses Frontier for this harness's requests.");
    QQuickItem* plate = tipPlate(window);
    ASSERT_NE(plate, nullptr);
    // In window coordinates the surface runs from x = 28 to 318, and the window is 320 wide.
    const QRectF frame = plate->mapRectToScene(QRectF(0, 0, plate->width(), plate->height()));
    EXPECT_LE(frame.width(), 256) << "not wrapped";
    // With a margin of 6 on both sides the plate must lie between 34 and 312. A tip kept merely
    // inside the window could reach 320 and run past the surface.
    EXPECT_GE(frame.left(), 28 + 6);
    EXPECT_LE(frame.right(), 28 + 290 - 6);
}
