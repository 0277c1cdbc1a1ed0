#include "charts/RangeDayMark.h"
#include "charts/RangePickerModel.h"
#include "companion/Companion.h"
#include "companion/HistoryReads.h"
#include "companion/HistorySelection.h"
#include "companion/PanelState.h"
#include "menu/panel/MenuPanelModel.h"
#include "support/QuickInput.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"
#include "ui/ViewTestEnvironment.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <functional>
#include <gtest/gtest.h>

// The range card as the panel opens it: the usage section's range pill presents it in a popover
// window beside the panel, and clicks and the Return key in that window reach the companion.

namespace {

struct RangePickerGuiTest : ::testing::Test {
    void SetUp() override {
        TestEnvironment::pinTimeZone("America/New_York");
        TestEnvironment::pinLocale("en_US");
        env.scheduler.clock().setNow(QDateTime(QDate(2026, 3, 20), QTime(16, 0), QTimeZone::utc()));
        CompanionServices services;
        services.clock = &env.scheduler.clock();
        services.scheduler = &env.scheduler;
        companion = std::make_unique<Companion>(
            Companion::PreviewTag{}, PreviewFixture::load(services.clock->now()), services);
        panel = std::make_unique<MenuPanelModel>(*companion);
        QQmlComponent component(
            &engine,
            QUrl(QStringLiteral("qrc:/qt-project.org/imports/Corvane/Menu/MenuPanel.qml")));
        ASSERT_FALSE(component.isError()) << component.errorString().toStdString();
        root.reset(qobject_cast<QQuickItem*>(
            component.createWithInitialProperties({{"panel", QVariant::fromValue(panel.get())}})));
        ASSERT_TRUE(root) << component.errorString().toStdString();
        root->setParentItem(window.contentItem());
        window.resize(312, 800);
        window.show();
        settle();
    }
    void TearDown() override {
        companion->panel().setExtensionMode(std::nullopt);
        settle();
        root.reset();
    }
    void settle() {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            // A replaced card is deleted later, which a nested loop never gets to.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            env.advance(60);
        }
    }
    // The card in its popover window, once the window shows it.
    QQuickItem* card() {
        for (QWindow* w : QGuiApplication::topLevelWindows()) {
            auto* popover = qobject_cast<QQuickWindow*>(w);
            if (!popover || popover == &window || !popover->isVisible())
                continue;
            if (QQuickItem* found = QuickInput::find(popover->contentItem(), [](QQuickItem* i) {
                    return i->property("rules").value<RangePickerModel*>() != nullptr;
                }))
                return found;
        }
        return nullptr;
    }
    // The card once the popover shows it (its pop-in runs on the views' clock).
    QQuickItem* opened() {
        companion->history().openRangePicker();
        QQuickItem* found = nullptr;
        waitUntil([&] {
            settle();
            return (found = card()) != nullptr;
        });
        return found;
    }
    QQuickItem* item(QQuickItem* in, const char* property, const QString& value) {
        return QuickInput::find(in, [&](QQuickItem* i) {
            return i->isVisible() && i->property(property).toString() == value;
        });
    }
    static void send(QQuickItem* at, QEvent& event) {
        QCoreApplication::sendEvent(at->window(), &event);
    }
    void click(QQuickItem* target) {
        ASSERT_TRUE(target);
        QuickInput::click(target);
        settle();
    }

    ViewTestEnvironment env;
    std::unique_ptr<Companion> companion;
    std::unique_ptr<MenuPanelModel> panel;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
};

TEST_F(RangePickerGuiTest, AReadyMadeRangeOrReturnAfterTwoClicksSelectsAndCloses) {
    EXPECT_FALSE(card());
    QQuickItem* shown = opened();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width(), 378);

    click(item(shown, "text", "Last 3 days"));
    EXPECT_FALSE(companion->panel().extensionMode());
    EXPECT_EQ(companion->selection().historyRange(), HistoryRange::recent(3));
    EXPECT_FALSE(card());

    // Open again: the last 3 days are marked; two clicks pick 3 to 9 March and Return applies.
    shown = opened();
    ASSERT_TRUE(shown);
    auto* rules = shown->property("rules").value<RangePickerModel*>();
    EXPECT_EQ(rules->applyText(), "Apply \u00b7 Mar 18\u2013Mar 20");
    click(item(shown, "key", "2026-03-03"));
    click(item(shown, "key", "2026-03-09"));
    EXPECT_EQ(rules->applyText(), "Apply \u00b7 Mar 3\u2013Mar 9");
    shown->forceActiveFocus();
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier);
        send(shown, event);
    }
    settle();
    EXPECT_FALSE(companion->panel().extensionMode());
    EXPECT_EQ(companion->selection().historyRange(),
              HistoryRange::customKeys("2026-03-03", "2026-03-09"));
}

TEST(RangeDayMark, TheBandIsOneEvenShapeRoundedOnlyWhereTold) {
    const auto paint = [](bool roundLeft, bool roundRight, bool endpoint) {
        RangeDayMark mark;
        mark.setSize(QSizeF(32, 30));
        mark.setProperty("band", true);
        mark.setProperty("roundLeft", roundLeft);
        mark.setProperty("roundRight", roundRight);
        mark.setProperty("endpoint", endpoint);
        QImage image(32, 30, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        mark.paint(&painter);
        return image;
    };
    const auto alpha = [](const QImage& image, int x, int y) {
        return qAlpha(image.pixel(x, y));
    };
    const int band = qRound(0.18 * 255);
    // Where the capsule and a squared half overlap the band is as light as elsewhere.
    const QImage middle = paint(false, false, false);
    for (int x : {1, 8, 16, 24, 30})
        EXPECT_NEAR(alpha(middle, x, 15), band, 2) << x;
    EXPECT_NEAR(alpha(middle, 0, 2), band, 2);
    EXPECT_EQ(alpha(middle, 16, 0), 0); // 28 points high in a 30-point cell
    // Rounded on the left: its outer corner stays clear, the right one squared.
    const QImage start = paint(true, false, true);
    EXPECT_EQ(alpha(start, 2, 2), 0);
    EXPECT_NEAR(alpha(start, 31, 2), band, 2);
    EXPECT_EQ(alpha(start, 16, 15), 255); // the end's filled circle
}

} // namespace
