#include "ChartHistories.h"
#include "charts/DonutRing.h"
#include "charts/HistoryDonutModel.h"
#include "charts/HistoryLineModel.h"
#include "charts/HistoryPlotLayers.h"
#include "charts/HistoryPlotView.h"
#include "charts/HoverFlags.h"
#include "ui/ViewTestEnvironment.h"

#include <QMouseEvent>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

// Pixels of the charts as the software renderer draws them.

namespace {

constexpr QRgb surface = qRgb(32, 31, 30);

int brightness(QRgb c) {
    return (qRed(c) + qGreen(c) + qBlue(c)) / 3;
}

struct Window {
    QQuickWindow window;
    explicit Window(QSize size) {
        window.setColor(QColor::fromRgb(surface));
        window.resize(size);
        window.show();
    }
    QImage grab() { return window.grabWindow().convertToFormat(QImage::Format_RGB32); }
};

TEST(ChartPixels, TheTotalLineIsStrokedAtItsValuesHeight) {
    ViewTestEnvironment env;
    Window w({300, 100});
    HistoryPlotView plot(w.window.contentItem());
    plot.setProperty("gutter", 38);
    plot.setProperty("topInset", 8);
    plot.setSize({300, 100});
    HistoryPlotModel model;
    model.total = {0.5, 0.5};
    model.fillTotal = false;
    plot.setProperty("animated", false);
    plot.setModel(model);
    const QImage image = w.grab();
    // 99 - 91 x 0.5 = 53.5: the 1.6-point line covers row 53 and a little of its neighbours.
    EXPECT_GT(brightness(image.pixel(150, 53)), brightness(surface) + 60);
    EXPECT_LT(brightness(image.pixel(150, 54)), brightness(image.pixel(150, 53)));
    EXPECT_EQ(image.pixel(150, 51), surface);
    EXPECT_EQ(image.pixel(150, 56), surface);
    // Days start 2 points past the gutter.
    EXPECT_EQ(image.pixel(30, 53), surface);
}

// Dimmed beside a focused line, a line is laid over the picture as a layer of its own: at
// twice the pixels it must still stand at its value's height, faint and blended once.
TEST(ChartPixels, ADimmedLineStandsWhereItsValueIsAtTwiceThePixels) {
    HistoryPlotLayers layers(38, 8);
    layers.layout({300, 100}, 0, false);
    HistoryPlotModel model;
    model.series = {{"dim", 0xff0000, {0.25, 0.25}}, {"focus", 0x0000ff, {0.5, 0.5}}};
    model.total = {0.9, 0.9};
    model.fillTotal = false;
    model.focused = "focus";
    layers.apply(model, false, 0, false);
    QImage image(600, 200, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        HistoryPlotView::draw(painter, layers.picture(1), 100);
    }
    // 99 - 91 x 0.25 = 76.25 points: rows 152 and 153.
    const QColor dim = image.pixelColor(300, 152);
    EXPECT_GT(dim.alpha(), 25);
    EXPECT_LT(dim.alpha(), 70); // 0.18 of full, once
    EXPECT_EQ(dim.blue(), 0);
    EXPECT_EQ(image.pixelColor(300, 146).alpha(), 0);
    EXPECT_EQ(image.pixelColor(300, 159).alpha(), 0);
    // The focused line, opaque, at 53.5 points.
    EXPECT_EQ(image.pixelColor(300, 107).alpha(), 255);
    EXPECT_GT(image.pixelColor(300, 107).blue(), 200);
}

TEST(ChartPixels, TheDonutLeavesItsGapJustBeforeTwelve) {
    Window w({120, 120});
    HistoryDonutModel rules;
    rules.setHistory(ChartHistories::make(ChartHistories::days(1), {{"a", {5}}}));
    DonutRing ring(w.window.contentItem());
    ring.setSize({120, 120});
    ring.setRules(&rules);
    const QImage image = w.grab();
    // The ring's centre line passes (60, 10) at twelve o'clock; the segment runs clockwise
    // from there and stops 1.6 points short of it.
    const QRgb segment = image.pixel(63, 10);
    const QRgb gap = image.pixel(59, 10);
    EXPECT_GT(qBlue(segment), 200);                  // 0x7fa2f0
    EXPECT_LT(qBlue(gap), 90);                       // the track, 0x32302f
    EXPECT_NEAR(qRed(image.pixel(10, 60)), 0x7f, 8); // nine o'clock: inside the segment
}

TEST(ChartPixels, HoveringTheLineChartMarksTheNearestDay) {
    ViewTestEnvironment env;
    QQmlEngine engine;
    QQmlComponent component(
        &engine,
        QUrl(QStringLiteral("qrc:/qt-project.org/imports/Corvane/Charts/HistoryLine.qml")));
    const UsageHistory history = ChartHistories::make(
        ChartHistories::days(7), {{"a", {1, 2, 3, 4, 3, 2, 1}}, {"b", {2, 2, 2, 2, 2, 2, 2}}});
    std::unique_ptr<QObject> object(component.createWithInitialProperties(
        {{QStringLiteral("history"), QVariant::fromValue(history)}}));
    ASSERT_TRUE(object) << component.errorString().toStdString();
    auto* chart = qobject_cast<QQuickItem*>(object.get());
    Window w({300, 200});
    chart->setParentItem(w.window.contentItem());
    chart->setWidth(300);
    QCoreApplication::processEvents();
    env.advance(400);

    auto* rules = chart->property("rules").value<HistoryLineModel*>();
    ASSERT_TRUE(rules);
    EXPECT_EQ(rules->grid()->count(), rules->prepared().scale.count);
    // Day 3 lies at 40 + 3 x 43 = 169.
    for (QPointF at : {QPointF(160, 50), QPointF(165, 50)}) {
        QMouseEvent move(QEvent::MouseMove, at, w.window.mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w.window, &move);
    }
    auto* hover = chart->property("hover").value<HoverFlags*>();
    ASSERT_TRUE(hover);
    EXPECT_EQ(HoverFlags::index(*hover->day()), 3);
    const QImage image = w.grab();
    // The dashed rule through the day, above the lines.
    EXPECT_GT(brightness(image.pixel(169, 1)), brightness(surface) + 30);
    EXPECT_EQ(image.pixel(150, 1), surface);
}

TEST(ChartPixels, AMarqueeFadesItsTextNotTheSurfaceBehindIt) {
    ViewTestEnvironment env;
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Corvane.Charts
        MarqueeText {
            width: 60
            text: "A name far too long for its column"
            label.font.pixelSize: 11
        })",
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    auto* marquee = qobject_cast<QQuickItem*>(object.get());
    QQuickWindow window;
    window.setColor(Qt::red);
    window.resize(80, 20);
    marquee->setParentItem(window.contentItem());
    window.show();
    QCoreApplication::processEvents();
    env.advance(50);
    const QImage image = window.grabWindow().convertToFormat(QImage::Format_RGB32);

    // Text in the middle; at the faded right edge the red behind it shows through.
    bool text = false;
    for (int y = 0; y < int(marquee->height()); ++y) {
        text = text || qGreen(image.pixel(30, y)) > 150;
        const QRgb edge = image.pixel(59, y);
        EXPECT_GT(qRed(edge), 230) << y;
        EXPECT_LT(qGreen(edge), 40) << y;
    }
    EXPECT_TRUE(text);
}

} // namespace
