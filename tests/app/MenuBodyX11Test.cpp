#include "StandInMenuBar.h"
#include "companion/Account.h"
#include "companion/MenuSignIn.h"
#include "companion/PanelRows.h"
#include "companion/PanelState.h"
#include "companion/RefreshLoop.h"
#include "companion/UsageCharts.h"
#include "menu/panel/MenuBodyColumnValue.h"
#include "menu/panel/MenuPanelHost.h"
#include "menu/panel/SourceRowModel.h"
#include "platform/StatusStrip.h"
#include "support/StandInScenario.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"
#include "ui/Colors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

QQuickItem* findText(QQuickItem* item, const std::function<bool(const QString&)>& test) {
    if (item->inherits("QQuickText") && item->isVisible() &&
        test(item->property("text").toString()))
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findText(child, test))
            return found;
    return nullptr;
}

// How many pixels of the screen inside the item are much brighter than the panel's surface.
int brightPixels(const QImage& screen, QQuickItem* item) {
    const QRect r = QRectF(item->mapToGlobal(QPointF(0, 0)), item->size()).toAlignedRect();
    int bright = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(screen.pixel(x, y)) > 120)
                ++bright;
    return bright;
}

// The keys of the body's elements as its view model dumps them, in order.
QStringList bodyKeys(QQuickItem* root) {
    QStringList keys;
    for (const MenuBodyElementValue& e :
         root->property("dump").value<MenuBodyColumnValue>().elements)
        keys << e.key;
    return keys;
}

// Once the strip is up and the model is `ready`, a click on the strip opens the panel; none
// when either never comes.
MenuPanelHost* openPanel(MenuBar& bar, const std::function<bool()>& ready) {
    StatusStrip* strip = bar.item()->strip();
    if (!strip || !waitUntil([&] { return strip->isExposed(); }, 30s) || !waitUntil(ready, 30s) ||
        !click(strip->frameGeometry().center()) ||
        !waitUntil([&] { return bar.panel() != nullptr; }, 5s))
        return nullptr;
    MenuPanelHost* host = bar.panel();
    return waitUntil([&] { return host->visible() && host->window().isExposed(); }, 30s) ? host
                                                                                         : nullptr;
}

// The app's menu bar over the stand-in CLI's demo account, with its strip status item.
TEST(MenuBodyX11, AClickOnTheStripShowsTheDemoAccountsRows) {
    MenuBar bar(standInLaunch(), standInMenuBar());
    ASSERT_TRUE(bar.start(std::nullopt));
    Companion& companion = *bar.companion();
    MenuPanelHost* opened = openPanel(bar, [&] {
        return companion.account().connected() && !companion.refreshLoop().refreshing() &&
               !companion.rows().spendRows().shown.empty();
    });
    ASSERT_NE(opened, nullptr);
    MenuPanelHost& host = *opened;
    QQuickItem* root = host.root();

    // The view model: the demo account's spend rows, then the account, connectors, settings
    // and quit rows. The rows and the dump are read together: the spend outside the gateway
    // comes in a read of its own, and the view follows each change a turn later.
    QStringList keys;
    SpendRows rows;
    const auto missing = [&] {
        QStringList left;
        for (const auto& row : rows.shown)
            if (!keys.contains(row.id()))
                left << row.id();
        return left;
    };
    const bool followed = waitUntil(
        [&] {
            keys = bodyKeys(root);
            rows = companion.rows().spendRows();
            const bool sourced = std::any_of(rows.shown.begin(), rows.shown.end(),
                                             [](const auto& row) { return row.source(); });
            return keys.contains("account") && sourced && missing().isEmpty();
        },
        30s);
    ASSERT_TRUE(followed) << "not drawn: " << missing().join(", ").toStdString() << "; drawn "
                          << keys.join(", ").toStdString();
    EXPECT_EQ(keys.mid(keys.size() - 4),
              QStringList({"account", "connectors", "settings", "quit"}));

    // On screen: the account's e-mail, a source row and the settings row are drawn, once the
    // panel's first frames have reached the X server.
    QQuickItem* account = findText(root, [](const QString& t) { return t.contains('@'); });
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->property("text").toString(), companion.account().label());
    QQuickItem* settings = findText(root, [](const QString& t) { return t == "Settings"; });
    ASSERT_NE(settings, nullptr);
    QString sourceName;
    QString sourceKey;
    for (const auto& row : rows.shown)
        if (row.source()) {
            sourceName = row.source()->name;
            sourceKey = row.id();
        }
    ASSERT_FALSE(sourceName.isEmpty()) << "the demo account has spend outside the gateway";
    QQuickItem* source = findText(root, [&](const QString& t) { return t == sourceName; });
    ASSERT_NE(source, nullptr);
    QQuickItem* quit = findText(root, [](const QString& t) { return t == "Quit"; });
    ASSERT_NE(quit, nullptr);
    // The surface reaches under the quit row once the panel has grown to its content.
    const QRect frame = host.window().geometry();
    const QPoint underQuit(frame.x() + 28 + 150, frame.bottom() - 36 - 3);
    QImage screen;
    const auto drawn = [&] {
        screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        for (QQuickItem* item : {account, settings, source, quit})
            if (brightPixels(screen, item) <= 10)
                return false;
        return screen.pixelColor(underQuit) == Colors::menuBackground();
    };
    EXPECT_TRUE(waitUntil(drawn, 30s));
    if (rows.folded) {
        EXPECT_NE(findText(root, [](const QString& t) { return t == "Other AI usage"; }), nullptr);
    }

    // Resting on the source row opens its detail card beside the panel.
    ASSERT_TRUE(moveTo(centre(source)));
    QQuickWindow* card = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (QWindow* w : QGuiApplication::topLevelWindows()) {
                auto* q = qobject_cast<QQuickWindow*>(w);
                if (q && q != &host.window() && q->isVisible() &&
                    !q->geometry().intersects(frame.adjusted(28, 0, -28, 0)) &&
                    findText(q->contentItem(), [&](const QString& t) { return t == sourceName; }))
                    card = q;
            }
            return card && companion.panel().activeHover() == sourceKey;
        },
        30s));
    // Its breakdown lists the model the row names.
    std::optional<AISpend::Source> shownSource;
    for (const auto& row : rows.shown)
        if (row.id() == sourceKey)
            shownSource = *row.source();
    const QString model = SourceRowModel::detail(*shownSource, companion.charts().chartGroups());
    EXPECT_NE(findText(card->contentItem(), [&](const QString& t) { return t == model; }), nullptr)
        << model.toStdString();

    // A click on the account row asks before signing out; a click on the question's label does
    // nothing (the pointer's later visit to the source row shows it was taken); a second click on
    // the row drops the question.
    ASSERT_TRUE(click(centre(account)));
    QQuickItem* question = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            question = findText(root, [](const QString& t) { return t == "Sign Out?"; });
            return companion.panel().confirmingSignOut() && question &&
                   companion.panel().activeHover() != sourceKey;
        },
        30s));
    ASSERT_TRUE(click(centre(question)));
    ASSERT_TRUE(moveTo(centre(source)));
    ASSERT_TRUE(waitUntil([&] { return companion.panel().activeHover() == sourceKey; }, 30s));
    EXPECT_TRUE(companion.panel().confirmingSignOut());
    ASSERT_TRUE(click(centre(account)));
    EXPECT_TRUE(waitUntil([&] { return !companion.panel().confirmingSignOut(); }, 30s));
    EXPECT_TRUE(companion.account().connected());
    companion.shutdown();
}

// A first start, with nothing read before, over a CLI that answers its snapshot with garbage:
// the panel says the account is unavailable, shows what failed and offers Retry, never the
// sign-in row or "Disconnected"; once the CLI answers again, Retry reads the account.
TEST(MenuBodyX11, AFailedFirstReadShowsTheFailureAndRetryNotTheSignIn) {
    const LaunchOptions launch = standInLaunch();
    ASSERT_TRUE(writeStandInScenario(R"({"snapshot_output": "<html>502 Bad Gateway</html>\n"})"));
    MenuBar bar(launch, standInMenuBar());
    ASSERT_TRUE(bar.start(std::nullopt));
    Companion& companion = *bar.companion();
    MenuPanelHost* host = openPanel(bar, [&] {
        return companion.account().statusUnread() && !companion.refreshLoop().refreshing();
    });
    ASSERT_NE(host, nullptr);
    QQuickItem* root = host->root();
    const auto keys = [&] {
        return bodyKeys(root);
    };
    ASSERT_TRUE(waitUntil([&] { return keys().contains("accountFailed"); }, 30s));
    EXPECT_FALSE(keys().contains("signIn"));
    const auto shown = [&](const QString& text) {
        return findText(root, [&](const QString& t) { return t == text; });
    };
    EXPECT_NE(shown("Couldn't read your account."), nullptr);
    EXPECT_NE(shown("CLI request failed. Click Retry."), nullptr); // the message line names Retry
    EXPECT_EQ(companion.account().label(), "Account unknown");
    EXPECT_NE(shown("Account unknown"), nullptr); // the account row
    EXPECT_EQ(shown("Sign in to Pelm Corvane"), nullptr);
    EXPECT_EQ(shown("Disconnected"), nullptr);

    ASSERT_TRUE(writeStandInScenario("{}"));
    // Clicked where it is drawn once the panel has grown to its content and stays put.
    QPoint at;
    ASSERT_TRUE(waitUntil(
        [&] {
            QQuickItem* retry = shown("Retry");
            if (!retry)
                return false;
            const QPoint now = centre(retry);
            const bool still = now == at;
            at = now;
            const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            return still && brightPixels(screen, retry) > 10;
        },
        30s));
    ASSERT_TRUE(click(at));
    EXPECT_TRUE(waitUntil(
        [&] {
            return companion.account().connected() && !companion.account().statusUnread() &&
                   keys().contains("usageSection") && !keys().contains("accountFailed");
        },
        30s))
        << companion.account().connected() << companion.account().statusUnread()
        << companion.refreshLoop().refreshing() << " " << keys().join(' ').toStdString() << " "
        << companion.panel().messageText().toStdString();
    companion.shutdown();
}

// A signed-out account signs in from the panel, and then its account cannot be read: the panel
// shows the failed read with Retry, never the sign-in row the user just used, nor "Disconnected".
TEST(MenuBodyX11, ASignInWhoseAccountReadFailsShowsRetryNotTheSignInAgain) {
    const LaunchOptions launch = standInLaunch();
    ASSERT_TRUE(writeStandInScenario("{}"));
    ASSERT_EQ(QProcess::execute(TestEnvironment::pelm(),
                                {"--quiet", "--output", "json", "corvane", "account", "logout"}),
              0);
    MenuBar bar(launch, standInMenuBar());
    ASSERT_TRUE(bar.start(std::nullopt));
    Companion& companion = *bar.companion();
    MenuPanelHost* host = openPanel(
        bar, [&] { return companion.account().status() && !companion.refreshLoop().refreshing(); });
    ASSERT_NE(host, nullptr);
    QQuickItem* root = host->root();
    const auto keys = [&] {
        return bodyKeys(root);
    };
    const auto shown = [&](const QString& text) {
        return findText(root, [&](const QString& t) { return t == text; });
    };
    ASSERT_TRUE(waitUntil([&] { return keys().contains("signIn"); }, 30s));

    ASSERT_TRUE(writeStandInScenario(R"({"rules": [{"command": "account status", "status": 1,
                                    "message": "Gateway is down."}],
                         "snapshot_errors": {"status": "Gateway is down."}})"));
    QQuickItem* signIn = shown("Sign in to Pelm Corvane");
    ASSERT_NE(signIn, nullptr);
    ASSERT_TRUE(click(centre(signIn)));
    ASSERT_TRUE(waitUntil(
        [&] {
            return companion.account().statusUnread() && !companion.menuSignIn().signingIn() &&
                   !companion.refreshLoop().refreshing();
        },
        60s))
        << companion.account().label().toStdString();
    if (!host->visible()) { // the sign-in may have closed it
        ASSERT_TRUE(click(bar.item()->strip()->frameGeometry().center()));
    }
    ASSERT_TRUE(waitUntil([&] { return host->visible() && keys().contains("accountFailed"); }, 30s))
        << keys().join(' ').toStdString();
    EXPECT_FALSE(keys().contains("signIn"));
    EXPECT_NE(shown("Couldn't read your account."), nullptr);
    EXPECT_NE(shown("Gateway is down."), nullptr); // the message line
    EXPECT_NE(shown("Account unknown"), nullptr);
    EXPECT_EQ(shown("Disconnected"), nullptr);
    companion.shutdown();
}

} // namespace
