/*
 * Builds chart views from QML inside a shown window and checks both the C++ models behind them and
 * the items they draw. The fixture supplies the companion, engine and window; a test fills root
 * through load(), or creates it directly when the view needs other initial properties. Events and
 * animation time must have passed through settle() before sizes, states or texts are read. Items
 * made by repeaters are found by walking the visual tree, while models are found as QObject
 * children.
 */
#include "ChartHistories.h"
#include "charts/HistoryDayCardModel.h"
#include "charts/HistoryDonutModel.h"
#include "charts/HistoryLineModel.h"
#include "charts/UsageHistoryChartModel.h"
#include "companion/Companion.h"
#include "companion/HistorySelection.h"
#include "support/TestEnvironment.h"
#include "ui/Flag.h"
#include "ui/ViewTestEnvironment.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <functional>
#include <gtest/gtest.h>
#include <set>

// The chart views as their hosts place them, over the onboarding's preview model: what each
// host hands its chart must reach the chart.

namespace {

// Members are destroyed in reverse order, so the order here matters: root goes before the window
// it hangs in, the engine that made it and the companion it reads.
struct ChartHosts : ::testing::Test {
    ViewTestEnvironment env;
    std::unique_ptr<Companion> companion;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;

    void SetUp() override {
        // Pinned before anything is built, so that drawn texts such as "Mar 1" do not depend on
        // the machine's locale.
        TestEnvironment::pinLocale();
        companion = std::make_unique<Companion>(Companion::PreviewTag{}, PreviewFixture::load());
        window.setColor(QColor(32, 31, 30));
        window.resize(312, 400);
        window.show();
    }
    void TearDown() override { root.reset(); }

    // The snippet's root must be an item that declares a companion property. A failed ASSERT
    // leaves only this helper, so a caller wraps the call in ASSERT_NO_FATAL_FAILURE to stop the
    // test as well.
    void load(const QByteArray& qml) {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Corvane.Charts\n" + qml, QUrl());
        // Passed as an initial property, the companion is set before creation completes, so
        // children bound to parent.companion do not start out with null.
        root.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{"companion", QVariant::fromValue(companion.get())}})));
        ASSERT_TRUE(root) << component.errorString().toStdString();
        // This sets the visual parent only; root still owns the item.
        root->setParentItem(window.contentItem());
        settle();
    }
    // Posted events run first, so that the changes they deliver are in effect before time is moved
    // on for the animations.
    void settle() {
        QCoreApplication::processEvents();
        env.advance(400);
    }
};

TEST_F(ChartHosts, AnAgentsAndAProductsChartsReachTheirFrames) {
    ASSERT_NO_FATAL_FAILURE(load(R"(
        Column {
            property Companion companion
            width: 312
            HarnessUsageChart { width: 312; companion: parent.companion; client: "claude-code" }
            ProductSpendChartView {
                width: 312
                companion: parent.companion
                sourceID: "vistrel"
                sourceName: "Vistrel"
            }
        })"));
    // The week: the product has a line per model, with toggles of its own; the agent's
    // sample holds today only, so its chart takes no space.
    auto frames = root->findChildren<UsageHistoryChartModel*>();
    // Children come in the order of their declaration: frames[0] belongs to the agent's chart and
    // frames[1] to the product's.
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames[1]->state(), UsageHistoryChartModel::State::Line);
    auto* line = root->findChild<HistoryLineModel*>();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->dates().size(), 7);
    EXPECT_TRUE(line->hidden());
    // A chart with a hidden set of its own draws no budget line.
    EXPECT_FALSE(line->prepared().pace);

    // Both charts follow the selection's range. Narrowed to today, it matches the one day the
    // agent's sample holds, and a single day is drawn as a donut.
    companion->selection().setHistoryRange(HistoryRange::today());
    settle();
    EXPECT_EQ(frames[0]->state(), UsageHistoryChartModel::State::Donut);
    EXPECT_TRUE(root->findChild<HistoryDonutModel*>());
}

TEST_F(ChartHosts, ALegendTooLongForOneRowWrapsAndItsFrameGrows) {
    // Every group spends on all seven days, which makes this a line chart, the kind the height
    // check below is about. The long names are what force the legend to wrap.
    std::vector<ChartHistories::GroupSpec> groups;
    for (const char* id : {"alpha one", "beta two", "gamma three", "delta four", "epsilon five"})
        groups.push_back({id, {5, 4, 3, 2, 1, 2, 3}});
    QQmlComponent component(
        &engine,
        QUrl(QStringLiteral("qrc:/qt-project.org/imports/Corvane/Charts/UsageHistoryChart.qml")));
    root.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
        {{"history", QVariant::fromValue(ChartHistories::make(ChartHistories::days(7), groups))},
         {"loaded", true},
         {"range", QVariant::fromValue(HistoryRange::week())}})));
    ASSERT_TRUE(root) << component.errorString().toStdString();
    root->setParentItem(window.contentItem());
    root->setX(12);
    root->setWidth(288);
    settle();
    // Grabbing renders a frame and so runs the pending polish, in which positioners place their
    // children. The positions read below depend on it.
    window.grabWindow();

    // Repeaters' rows hang in the visual tree only.
    std::vector<QRectF> entries;
    const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        // ChartHistories labels its groups "Model " plus the id, so the prefix picks out the
        // legend's entries.
        if (item->property("accessibleName").toString().startsWith("Model "))
            entries.push_back(item->mapRectToScene(QRectF(0, 0, item->width(), item->height())));
        for (QQuickItem* child : item->childItems())
            walk(child);
    };
    walk(root.get());
    // Also ensures that rows is not empty when its first and last elements are read below.
    ASSERT_EQ(entries.size(), groups.size());
    std::set<double> rows;
    // The limits come to 12 - 17 = -5 on the left and 12 + 288 + 17 = 317 on the right.
    for (const QRectF& e : entries) {
        // Inside the panel's width, the chart's insets included: nothing is cut off.
        EXPECT_GE(e.left(), 12 - 17);
        EXPECT_LE(e.right(), 12 + 288 + 17);
        // Entries on one row share the same top and collapse into one element, so the set's size
        // is the number of rows.
        rows.insert(e.top());
    }
    // The frame of a line chart grows from its 162 points by the rows the legend wrapped onto.
    EXPECT_GE(rows.size(), 2u);
    // The distance between the first and last row's tops is the added height: tops of 140 and 158
    // would require 162 + 18 = 180.
    EXPECT_DOUBLE_EQ(root->height(), 162 + *rows.rbegin() - *rows.begin());
}

TEST_F(ChartHosts, ALineChartGoneBeforeItsNextTurnLeavesNoScriptError) {
    QList<QQmlError> errors;
    // Connected before the component is created, so that warnings raised during creation are
    // collected too.
    QObject::connect(&engine, &QQmlEngine::warnings,
                     [&](const QList<QQmlError>& warnings) { errors += warnings; });
    QQmlComponent component(&engine);
    component.setData("import Corvane.Charts\nHistoryLine { width: 300 }", QUrl());
    // A host switching charts (or closing) drops the line chart in the turn that made it.
    delete component.create();
    // If the QML did not compile, create() would return null, deleting it would do nothing, and
    // the test would pass without having made a chart.
    ASSERT_TRUE(component.errorString().isEmpty()) << component.errorString().toStdString();
    // Work the chart put off to the next turn comes due here, after its deletion.
    QCoreApplication::processEvents();
    for (const QQmlError& error : errors)
        ADD_FAILURE() << error.toString().toStdString();
}

// The rows a card or an axis is handed as typed values reach the labels its views draw.
TEST_F(ChartHosts, TheDayCardAndTheAxisDrawTheRowsTheyAreHanded) {
    const UsageHistory history =
        ChartHistories::make(ChartHistories::days(3), {{"a", {1, 2, 3}}, {"b", {4, 5, 6}}});
    Flag day{1};
    HistoryDayCardModel card;
    card.follow(&day);
    card.setData(history, history.ranked(HistoryMetric::cost), HistoryMetric::cost, {}, {});
    // Both groups spend on each day, so the card has a row for each. Without this check an empty
    // card would let the loop over its rows pass unnoticed.
    ASSERT_EQ(card.rows().size(), 2);

    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Corvane.Charts\nColumn {\n"
                      "    property HistoryDayCardModel card\n"
                      "    HistoryDayCard { rules: parent.card }\n"
                      "    HistoryAxis { width: 300; dates: [\"2025-03-01\", \"2025-03-02\"] }\n"
                      "}",
                      QUrl());
    // Not made through load(), because this root takes a card instead of a companion.
    root.reset(qobject_cast<QQuickItem*>(
        component.createWithInitialProperties({{"card", QVariant::fromValue(&card)}})));
    ASSERT_TRUE(root) << component.errorString().toStdString();
    root->setParentItem(window.contentItem());
    settle();

    QStringList texts;
    const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        // An item under a hidden ancestor also reports itself as not visible, so its text is left
        // out. Items without a text property give an empty string here.
        if (item->isVisible() && !item->property("text").toString().isEmpty())
            texts << item->property("text").toString();
        for (QQuickItem* child : item->childItems())
            walk(child);
    };
    walk(root.get());
    for (const SwatchRow& row : card.rows()) {
        EXPECT_TRUE(texts.contains(row.label)) << row.label.toStdString();
        EXPECT_TRUE(texts.contains(row.amount)) << row.amount.toStdString();
    }
    // The axis was handed ISO dates, so finding this text shows that it formats them for display.
    EXPECT_TRUE(texts.contains("Mar 1")) << texts.join(", ").toStdString();
}

} // namespace
