#include "charts/ChartViews.h"
#include "companion/Companion.h"
#include "support/StandInLog.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

// The agent rows over the real model and the stand-in CLI, clicked in a window: keyboard focus
// opens the detail card, and the tile and its check switch the agent through the setup engine.

namespace {

void click(QQuickWindow& window, QQuickItem* item) {
    const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    const QPointF global = window.mapToGlobal(at);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, at, global, Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &event);
    }
}

const Harness* rowOf(const Companion& model, const QString& id) {
    for (const Harness& row : model.harnessActions().harnesses())
        if (row.harness == id)
            return &row;
    return nullptr;
}

class AgentPanelGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = TestEnvironment::home();
        TestEnvironment::setEnv("PELM_STANDIN_HOME", (home + "/standin").toStdString());
        TestEnvironment::setEnv("PELM_STANDIN_NO_AGENT_FILES", "1");
        ChartViews::install(); // the menu's views with the charts they show
    }
    void TearDown() override {
        object.reset();
        if (companion) {
            companion->shutdown();
            waitUntil(
                [&] { return !companion->refreshing() && !companion->harnessActions().busy(); });
        }
    }

    // The model, signed in through the stand-in.
    Companion& connected() {
        CompanionServices services;
        services.watchSleep = false;
        services.locate = [](const std::optional<QString>&) -> std::optional<ResolvedCLI> {
            ResolvedCLI cli;
            cli.path = TestEnvironment::pelm();
            cli.searchPath = qEnvironmentVariable("PATH");
            cli.hasLoginShellPath = true;
            return cli;
        };
        companion = std::make_unique<Companion>(LaunchOptions{}, services);
        EXPECT_TRUE(waitUntil(
            [&] {
                return companion->isConnected() && !companion->harnessActions().harnesses().empty();
            },
            std::chrono::seconds(30)));
        return *companion;
    }

    // One agent's group of the panel (its row, restart rows and update row) in a window.
    QQuickItem* show(const QString& harness) {
        component = std::make_unique<QQmlComponent>(
            &engine, QUrl(QStringLiteral("qrc:/menu/HarnessRowGroup.qml")));
        EXPECT_TRUE(component->isReady()) << component->errorString().toStdString();
        if (!component->isReady())
            return nullptr;
        object.reset(component->createWithInitialProperties(
            {{"companion", QVariant::fromValue(static_cast<QObject*>(companion.get()))},
             {"harness", harness}}));
        auto* group = qobject_cast<QQuickItem*>(object.get());
        EXPECT_TRUE(group) << component->errorString().toStdString();
        if (!group)
            return nullptr;
        group->setParentItem(window.contentItem());
        group->setWidth(278);
        window.resize(300, 200);
        window.show();
        return group;
    }

    QString home;
    std::unique_ptr<Companion> companion;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQmlComponent> component;
    std::unique_ptr<QObject> object;
};

} // namespace

TEST_F(AgentPanelGuiTest, ClickingTheTileAndItsCheckSwitchesTheAgentThroughTheCli) {
    Companion& c = connected();
    ASSERT_TRUE(rowOf(c, "pi"));
    ASSERT_FALSE(rowOf(c, "pi")->connected);
    QQuickItem* group = show("pi");
    ASSERT_TRUE(group);
    auto* row = group->findChild<QQuickItem*>(QStringLiteral("agentRow"));
    ASSERT_TRUE(row);
    auto* rules = row->property("model").value<QObject*>();
    ASSERT_TRUE(rules);
    const auto view = [&] {
        return rules->property("view").toMap();
    };
    ASSERT_TRUE(waitUntil([&] { return view().value("name").isValid(); }));

    // Without a pointer, keyboard focus on the tile opens the detail card.
    auto* tile = row->findChild<QQuickItem*>(QStringLiteral("tile"));
    const auto detailShown = [&] {
        return rules->property("detailShown").toBool();
    };
    tile->forceActiveFocus();
    EXPECT_TRUE(waitUntil(detailShown));

    // Armed, the row asks and its card goes.
    click(window, tile);
    ASSERT_TRUE(waitUntil([&] { return view().value("question") == "Enable Corvane?"; }));
    EXPECT_FALSE(detailShown());
    EXPECT_EQ(c.harnessActions().confirmingHarness(), QStringLiteral("pi"));
    click(window, row->findChild<QQuickItem*>(QStringLiteral("confirm")));
    ASSERT_TRUE(waitUntil([&] { return view().value("wishText") == "Enabling…"; }));
    EXPECT_FALSE(c.harnessActions().confirmingHarness());

    ASSERT_TRUE(waitUntil(
        [&] {
            return c.harnessActions().pendingHarnessChanges().empty() && !c.harnessActions().busy();
        },
        std::chrono::seconds(20)));
    ASSERT_TRUE(rowOf(c, "pi"));
    EXPECT_TRUE(rowOf(c, "pi")->connected);
    EXPECT_TRUE(waitUntil([&] { return view().value("connected") == true; }));
    int connects = 0;
    for (const Json& record : StandInLog::records(home + "/standin")) {
        QStringList words;
        if (const Json* argv = record.find("argv"))
            for (const Json& word : argv->toArray())
                words.append(word.toQString());
        connects += record.find("event")->toString() == "start" && words.contains("configure") &&
                    words.contains("connect");
    }
    EXPECT_EQ(connects, 1);
}
