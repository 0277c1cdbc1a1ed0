#include "commandbar/CommandBarController.h"
#include "commandbar/CommandBarViewModel.h"
#include "commandbar/SendChatPaneRules.h"
#include "commandbar/SharedChats.h"
#include "deepsearch/bridge/ScriptedBridgeSetup.h"
#include "support/TestEnvironment.h"
#include "support/TextLayoutCheck.h"
#include "support/Wait.h"
#include "support/WorkArea.h"

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QScreen>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace std::chrono_literals;

namespace {

using Kind = SendDraft::Phase::Kind;

CommandBarController::Services noRunningSessions() {
    CommandBarController::Services services;
    services.model.runningKeys = [] {
        return QSet<QString>();
    };
    return services;
}

// The real bar over the session index of the test's home, installed as the app installs it.
struct RealBar {
    SessionIndex index{SessionIndex::defaultPath()};
    CommandBarController bar{index, false, noRunningSessions()};
    RealBar() {
        bar.staysOpen = true;
        bar.install(false);
    }
};

// The real bar under Xvfb, on the stand-in's Slack workspace through the connectors bridge its
// CLI configured: the person typed is looked up, chosen with Return, and the chat is sent with a
// second Return. Each step waits for what the bar shows.
TEST(CommandBarSendPaneX11, ThePanePicksARecipientAndSends) {
    const QString home = TestEnvironment::home();
    TestEnvironment::setEnv("PELM_STANDIN_SLACK", (home + "/slack").toStdString());
    TestEnvironment::setEnv("PELM_STANDIN_SLACK_USER", "U01DANA");
    TestEnvironment::setEnv("PELM_STANDIN_HOME", (home + "/pelm").toStdString());
    QProcess enable;
    enable.start(TestEnvironment::pelm(), {"--quiet", "--output", "json", "corvane", "connectors",
                                           "enable", "--harness", "claude-code"});
    ASSERT_TRUE(enable.waitForFinished(30000));
    ASSERT_EQ(enable.exitCode(), 0);
    writeTestFile(
        home + "/.claude/projects/-w/aaaaaaaa-1111-4222-8333-444444444444.jsonl",
        R"({"type":"user","message":{"content":"Why does the login form fail?"},"cwd":"/w/app","sessionId":"aaaaaaaa-1111-4222-8333-444444444444"})"
        "\n"
        R"({"type":"assistant","message":{"content":"The token expired."},"sessionId":"aaaaaaaa-1111-4222-8333-444444444444"})"
        "\n");

    RealBar real;
    SessionIndex& index = real.index;
    CommandBarController& bar = real.bar;
    ASSERT_TRUE(waitUntil([&] { return index.count() == 1; }, 30s));
    bar.show();
    CommandBarModel& model = bar.model();
    ASSERT_TRUE(waitUntil([&] { return model.rows().size() == 1 && model.selected(); }, 30s));

    ASSERT_TRUE(bar.press(">"));
    ASSERT_EQ(model.mode(), CommandBarModel::Mode::Send);
    bar.type("bo");
    const auto listsBo = [&] {
        return model.sendMode()->draft() && !model.sendMode()->draft()->looking &&
               model.sendMode()->draft()->people.size() == 1 &&
               model.sendMode()->draft()->people[0].displayName().startsWith("Bo");
    };
    ASSERT_TRUE(waitUntil(listsBo, 60s));
    ASSERT_TRUE(bar.press("return"));
    ASSERT_EQ(model.sendMode()->draft()->phase.kind, Kind::writing);
    bar.type("have a look");
    ASSERT_TRUE(waitUntil([&] { return model.query() == "have a look"; }));
    ASSERT_TRUE(bar.press("return"));
    ASSERT_TRUE(waitUntil(
        [&] {
            return model.sendMode()->draft() && model.sendMode()->draft()->phase.kind == Kind::sent;
        },
        60s));

    QFile calls(home + "/slack/calls.jsonl");
    ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
    const QByteArray log = calls.readAll();
    EXPECT_TRUE(log.contains(R"("query":"bo")"));
    EXPECT_TRUE(log.contains(R"("tool":"complete_file_upload")"));
    EXPECT_TRUE(log.contains("have a look"));
    // The outcome shows the sent check in its green, centred above the title, once the pane
    // has faded in.
    const auto green = [&] {
        const QImage picture = bar.panel()->grabWindow();
        for (int y = 120; y < 175; ++y)
            for (int x = 385; x < 415; ++x) {
                const QColor c = picture.pixelColor(x, y);
                if (c.green() > 180 && c.red() < 140 && c.blue() < 170)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(waitUntil(green));
    // The outcome's texts read whole, as the layout check finds the stages it walks.
    const QStringList faults = TextLayoutCheck::faults({bar.panel()});
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    bar.hide();
    EXPECT_TRUE(waitUntil([&] { return model.idle(); }));
}

// On a 1280 × 720 screen at twice the scale the pane is cut short: the down key walks the five
// remembered recipients to the last, and the one it reaches is in sight, not cut off under the
// input row.
TEST(CommandBarSendPaneX11, OnASmallScreenTheKeysBringEveryRecipientIntoSight) {
    const QString home = TestEnvironment::home();
    writeTestFile(
        home + "/.claude/projects/-w/bbbbbbbb-1111-4222-8333-444444444444.jsonl",
        R"({"type":"user","message":{"content":"Why does the login form fail?"},"cwd":"/w/app","sessionId":"bbbbbbbb-1111-4222-8333-444444444444"})"
        "\n");
    std::vector<SlackPerson> five;
    for (int n = 0; n < 5; ++n)
        five.push_back({QStringLiteral("U%1").arg(n), QStringLiteral("Person %1").arg(n),
                        std::nullopt, SlackPerson::Kind::person});
    SharedChats::setPeople(five);
    const QRect area(0, 0, 640, 360);
    QScreen* screen = QGuiApplication::primaryScreen();
    struct SmallScreen {
        QRect whole;
        ~SmallScreen() { WorkArea::set(whole); }
    } small{screen->geometry()};
    WorkArea::set(area);
    ASSERT_TRUE(waitUntil([&] { return screen->availableGeometry() == area; }));

    // Choosing lists the remembered recipients, which asks nothing of the bridge.
    CommandBarController::Services services = noRunningSessions();
    services.model.bridgeSetUp = [] {
        return true;
    };
    services.model.prepareBridge = [] {
    };
    SessionIndex index{SessionIndex::defaultPath()};
    CommandBarController bar{index, false, std::move(services)};
    bar.staysOpen = true;
    bar.install(false);
    ASSERT_TRUE(waitUntil([&] { return index.count() >= 1; }, 30s));
    bar.show();
    CommandBarModel& model = bar.model();
    ASSERT_TRUE(waitUntil([&] { return !model.rows().empty() && model.selected(); }, 30s));
    ASSERT_TRUE(bar.press(">"));
    ASSERT_TRUE(waitUntil([&] {
        return model.sendMode()->draft() && model.sendMode()->draft()->people.size() == 5;
    }));
    QQuickItem* root = bar.panel()->rootObject();
    QQuickItem* thread = root->findChild<QQuickItem*>("threadArea");
    ASSERT_TRUE(thread);
    const auto scene = [](QQuickItem* item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    };
    // The chosen row, whole inside the pane's area, as the next frame draws it (laid out: a
    // row made a moment ago has no place yet).
    const auto chosenInSight = [&](const QString& name) {
        bar.panel()->grabWindow();
        std::optional<bool> inSight;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName() == QLatin1String("personRow") && item->isVisible()) {
                const auto person = item->property("person").value<SendChatPaneRules::Row>();
                if (person.selected && person.name() == name)
                    inSight = scene(thread).contains(scene(item));
            }
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        walk(root);
        return inSight.value_or(false);
    };
    ASSERT_TRUE(waitUntil([&] {
        return bar.view()->stage() == CommandBarViewModel::Stage::Conversation &&
               root->findChild<QQuickItem*>("card")->height() == bar.view()->barHeight() &&
               chosenInSight("Person 0");
    }));
    for (int n = 1; n < 5; ++n) {
        ASSERT_TRUE(bar.press("down"));
        const QString name = QStringLiteral("Person %1").arg(n);
        EXPECT_TRUE(waitUntil([&] { return chosenInSight(name); }, 5s)) << name.toStdString();
    }
    // And back up to the first.
    for (int n = 0; n < 4; ++n)
        ASSERT_TRUE(bar.press("up"));
    EXPECT_TRUE(waitUntil([&] { return chosenInSight("Person 0"); }, 5s));
    bar.hide();
    EXPECT_TRUE(waitUntil([&] { return model.idle(); }));
}

} // namespace

namespace {

// Without a compositing manager (none runs here) a window reaches the screen as it is drawn:
// beyond the bar's card the window under it must still show, not the bar's clear pixels.
TEST(CommandBarSendPaneX11, BeyondItsCardTheBarLeavesTheScreenBehindIt) {
    const QColor behind(200, 40, 160);
    QQuickWindow backdrop;
    backdrop.setFlags(Qt::FramelessWindowHint);
    backdrop.setColor(behind);
    backdrop.setGeometry(backdrop.screen()->geometry());
    backdrop.show();
    ASSERT_TRUE(waitUntil([&] { return backdrop.isExposed(); }));

    RealBar real;
    CommandBarController& bar = real.bar;
    bar.show();
    QQuickWindow* panel = bar.panel();
    ASSERT_TRUE(waitUntil([&] { return panel->isExposed(); }));
    // Drawn once the card's centre is the bar's, not the backdrop's.
    const auto drawn = [&] {
        const QPoint centre = panel->geometry().center();
        const QImage at = panel->screen()->grabWindow(0, centre.x(), centre.y(), 1, 1).toImage();
        return !at.isNull() && at.pixelColor(0, 0) != behind;
    };
    ASSERT_TRUE(waitUntil(drawn));
    QImage under(panel->size(), QImage::Format_RGB32);
    under.fill(behind);
    TextLayoutCheck::expectReadsWhole("the bar over another window",
                                      TextLayoutCheck::paintedBeyondCards(panel, under));
    bar.hide();
    EXPECT_TRUE(waitUntil([&] { return bar.model().idle(); }));
}

} // namespace
