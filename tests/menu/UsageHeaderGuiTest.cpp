/*
 * Draws the usage section in a real window and checks what needs one: the colours on screen and
 * the cards that open on hover. The fixture loads a preview account, hands its panel model to the
 * section and sends mouse events straight to the windows, so the system's pointer is not involved.
 * Time comes from the environment's scheduler. A hover delay therefore passes only when a test
 * advances it, and each step stops just before or after a limit.
 */
#include "companion/CLIGateway.h"
#include "companion/Companion.h"
#include "menu/panel/MenuPanelModel.h"
#include "menu/usage/UsageHeaderValue.h"
#include "support/TestEnvironment.h"
#include "ui/PopoverWindow.h"
#include "ui/ViewTestEnvironment.h"

#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

namespace {

// The usage section drawn over the sample account with the week of three models and a monthly
// limit of $100, which that week is well over.
class UsageHeaderView : public ::testing::Test {
protected:
    void SetUp() override {
        TestEnvironment::pinTimeZone("UTC");
        TestEnvironment::pinLocale();
        // The clock is set before the snapshot is loaded, because the snapshot is built for the
        // clock's current time.
        env.scheduler.clock().setNow(QDateTime(QDate(2025, 6, 20), QTime(12, 0), QTimeZone::utc()));
        CompanionServices services;
        services.clock = &env.scheduler.clock();
        services.scheduler = &env.scheduler;
        PreviewFixture::Snapshot snapshot = PreviewFixture::load(services.clock->now());
        QFile week(TestEnvironment::fixture(QStringLiteral("charts/usage-week-models.json")));
        // A fatal failure in the set-up also skips the test body, so no test runs with a
        // half-built view.
        ASSERT_TRUE(week.open(QIODevice::ReadOnly));
        snapshot.rangeUsage[7] = CLIGateway::decodeReply<Usage>(week.readAll());
        snapshot.aiSpend = CLIGateway::decodeReply<AISpend>(
            R"({"available":true,"start_date":"2025-05-22","end_date":"2025-06-20","series":[],
                "spend_limit":{"amount":"100","current_spend":"90","interval":"MONTHLY"}})");
        companion = std::make_unique<Companion>(Companion::PreviewTag{}, snapshot, services);
        panel = std::make_unique<MenuPanelModel>(*companion);

        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import Corvane.Menu
            UsageHistorySection { width: 288 }
        )",
                          QUrl());
        // The panel is given as an initial property, so it is already set when the section's
        // bindings first run.
        root.reset(qobject_cast<QQuickItem*>(
            component.createWithInitialProperties({{"panel", QVariant::fromValue(panel.get())}})));
        ASSERT_TRUE(root) << component.errorString().toStdString();
        window.setColor(QColor(32, 31, 30));
        // This places the item in the window's scene but does not give away ownership; root still
        // deletes it.
        root->setParentItem(window.contentItem());
        window.resize(288, int(root->implicitHeight()));
        window.show();
        // Lets the first animations finish, so tests start from a settled view.
        env.advance(400);
    }

    // Deletes the section while the window, engine and panel it uses still exist.
    void TearDown() override { root.reset(); }

    void move(QPointF at) {
        QMouseEvent event(QEvent::MouseMove, at, window.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &event);
    }
    // Clicks a second apart, never a double click.
    void click(QPointF at) {
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, window.mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            // Both events take a new timestamp, so two clicks at the same point have their presses
            // two seconds apart and cannot merge into a double click.
            event.setTimestamp(quint64(timestamp += 1000));
            QCoreApplication::sendEvent(&window, &event);
        }
    }
    qint64 timestamp = 0;

    // Whether any pixel in the rectangle is close to the colour.
    bool shows(const QImage& image, const QRect& area, const QColor& color) {
        // The bottom and right of a QRect are its last pixels, so both loops include them.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Text edges blend with the background, so each channel may be off by up to 23.
                if (std::abs(c.red() - color.red()) < 24 &&
                    std::abs(c.green() - color.green()) < 24 &&
                    std::abs(c.blue() - color.blue()) < 24)
                    return true;
            }
        return false;
    }

    // Members are destroyed in reverse order: the item, its window, the panel, the companion, the
    // engine and last the environment whose clock and scheduler the companion uses. Keep this
    // order when adding one.
    ViewTestEnvironment env;
    QQmlEngine engine;
    std::unique_ptr<Companion> companion;
    std::unique_ptr<MenuPanelModel> panel;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
};

TEST_F(UsageHeaderView, DrawsTheOverLimitDetailInOrangeAndTheSavingsInTheAccent) {
    // Checks the header's data before its pixels, so a failure below points to the drawing.
    const auto header = root->property("dump").toMap().value("header").value<UsageHeaderValue>();
    ASSERT_EQ(header.right, int(UsageHeaderKinds::Line::Budget));
    ASSERT_TRUE(header.rightWarns);
    const QImage image = window.grabWindow();
    const QColor orange = QColor::fromRgbF(1.0f, 0.62f, 0.27f);
    const QColor accent(228, 242, 34);
    // The secondary line runs under the 42-point row of figures.
    EXPECT_TRUE(shows(image, QRect(150, 44, 138, 16), orange));
    // The same orange must be missing on the left, which shows that the warning colours the
    // limit's detail and not the whole line.
    EXPECT_FALSE(shows(image, QRect(0, 44, 140, 16), orange));
    EXPECT_TRUE(shows(image, QRect(0, 44, 140, 16), accent));
}

TEST_F(UsageHeaderView, HoveringTheLimitOpensTheBudgetCardAndTheSpendFoldsOutTheSplit) {
    EXPECT_TRUE(PopoverWindow::visibleFrames().empty());
    move({270, 30});
    // The card opens somewhere between 50 and 100 ms after the pointer arrives, so a brief pass
    // opens nothing.
    env.advance(50);
    EXPECT_TRUE(PopoverWindow::visibleFrames().empty());
    env.advance(50);
    EXPECT_EQ(PopoverWindow::visibleFrames().size(), 1u);
    // Leaving the figure closes it 0.15 s later, then it fades out.
    move({150, 120});
    env.advance(140);
    EXPECT_EQ(PopoverWindow::visibleFrames().size(), 1u);
    // Long enough for the rest of the closing delay and the fade.
    env.advance(400);
    EXPECT_TRUE(PopoverWindow::visibleFrames().empty());

    // The column lays itself out when the window draws.
    const auto height = [this] {
        window.grabWindow();
        return root->implicitHeight();
    };
    const double folded = height();
    click({30, 30});
    env.advance(300);
    // The split must add more than 30 points, and the second click must bring back exactly the
    // folded height.
    EXPECT_GT(height(), folded + 30);
    click({30, 30});
    env.advance(300);
    EXPECT_EQ(height(), folded);
}

// The shown popover window, when exactly one is on screen.
PopoverWindow* shownCard() {
    PopoverWindow* shown = nullptr;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (auto* card = qobject_cast<PopoverWindow*>(w); card && card->isVisible()) {
            // A second visible card gives null, the same as none, so a caller that checks for null
            // also rules out a leftover card.
            if (shown)
                return nullptr;
            shown = card;
        }
    return shown;
}

// The card is a window of its own, so its events go to it directly and the position is in its
// coordinates, not in those of the usage section.
void moveIn(QWindow* window, QPointF at) {
    QMouseEvent event(QEvent::MouseMove, at, window->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(window, &event);
}

TEST_F(UsageHeaderView, TheTokenRateCardStaysOpenWhileThePointerCrossesIntoItAndItsPlot) {
    // In and out within 0.08 s opens nothing.
    move({30, 30});
    env.advance(50);
    move({150, 120});
    env.advance(400);
    EXPECT_TRUE(PopoverWindow::visibleFrames().empty());

    move({30, 30});
    env.advance(100);
    // The pointer is kept, so that a later comparison proves it is the same card and not one that
    // closed and opened again.
    PopoverWindow* card = shownCard();
    ASSERT_TRUE(card);
    ASSERT_TRUE(card->content());
    EXPECT_EQ(card->content()->width(), 288);

    // Off the figure and onto the card's title before the 0.15 s close, then over its plot,
    // which follows the pointer: the card stays.
    move({150, 120});
    env.advance(60);
    moveIn(card, {144, 20});
    // 160 ms have now passed since the pointer left the figure, more than the closing delay. The
    // card is still there only because entering it called off the close.
    env.advance(100);
    moveIn(card, {144, 120});
    env.advance(400);
    ASSERT_EQ(shownCard(), card);
    auto* model = card->content()->property("model").value<QObject*>();
    ASSERT_TRUE(model);
    // An index of 0 or more means that the plot followed the pointer to a day.
    EXPECT_GE(model->property("hoverIndex").toInt(), 0);

    // Leaving the card closes it.
    QEvent leave(QEvent::Leave);
    // The pointer is already off the figure, so this leave takes away the last thing that held the
    // card open; 600 ms cover the delay and the fade.
    QCoreApplication::sendEvent(card, &leave);
    env.advance(600);
    EXPECT_TRUE(PopoverWindow::visibleFrames().empty());
}

} // namespace
