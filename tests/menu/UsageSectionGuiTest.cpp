#include "charts/GroupByPickerModel.h"
#include "charts/HistoryDonutModel.h"
#include "charts/HistoryLineModel.h"
#include "companion/Companion.h"
#include "companion/HistorySelection.h"
#include "menu/panel/MenuPanelModel.h"
#include "support/TestEnvironment.h"
#include "ui/PillControlModel.h"
#include "ui/ViewTestEnvironment.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

// The usage section as the panel places it, over the onboarding's preview model: what the
// section hands its chart and group-by button must reach them.

namespace {

struct UsageSectionHost : ::testing::Test {
    ViewTestEnvironment env;
    std::unique_ptr<Companion> companion;
    std::unique_ptr<MenuPanelModel> panel;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;

    void SetUp() override {
        TestEnvironment::pinLocale();
        companion = std::make_unique<Companion>(Companion::PreviewTag{}, PreviewFixture::load());
        panel = std::make_unique<MenuPanelModel>(*companion);
        window.setColor(QColor(32, 31, 30));
        window.resize(312, 400);
        window.show();
    }
    void TearDown() override { root.reset(); }

    void load(const QByteArray& qml) {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Corvane.Charts\nimport Corvane.Menu\n" + qml,
                          QUrl());
        root.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{"panel", QVariant::fromValue(panel.get())},
             {"companion", QVariant::fromValue(companion.get())}})));
        ASSERT_TRUE(root) << component.errorString().toStdString();
        root->setParentItem(window.contentItem());
        settle();
    }
    void settle() {
        QCoreApplication::processEvents();
        env.advance(400);
    }
};

TEST_F(UsageSectionHost, TheUsageSectionShowsItsWindowsChart) {
    ASSERT_NO_FATAL_FAILURE(load(R"(
        UsageHistorySection {
            property var companion
            width: 288
            chart: Component { HistorySectionChart {} }
            groupBy: Component { GroupByButton {} }
        })"));
    auto* line = root->findChild<HistoryLineModel*>();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->dates().size(), 7);
    EXPECT_FALSE(line->prepared().visible.empty());
    EXPECT_TRUE(line->prepared().pace); // the section's chart carries the budget
    EXPECT_FALSE(line->hidden());       // and the companion's hidden lines
    auto* picker = root->findChild<GroupByPickerModel*>();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->label(), "Model");
    // The range pills know their custom pill, which a second press opens again.
    auto* pills = root->findChild<PillControlModel*>();
    ASSERT_TRUE(pills);
    ASSERT_FALSE(pills->reselects().isEmpty());
    EXPECT_TRUE(pills->reselects().back());
    EXPECT_EQ(pills->reselects().count(true), 1);

    // A one-day window swaps the line chart for the donut.
    companion->selection().setHistoryRange(HistoryRange::today());
    settle();
    auto* donut = root->findChild<HistoryDonutModel*>();
    ASSERT_TRUE(donut);
    EXPECT_TRUE(donut->showOther());
}

} // namespace
