// The line chart at the size of a large account, a year of usage by 30 groups: building its
// plot model, painting one frame of the plot in software, a hover move across it (nearest day,
// marks and the day card), and an unchanged model arriving again. Target: every frame within
// 16 ms on the software renderer.
#include "../support/SoftwareBenchMain.h"
#include "charts/ChartValues.h"
#include "charts/HistoryLineModel.h"
#include "charts/HistoryPlotLayers.h"
#include "charts/HistoryPlotView.h"
#include "charts/HoverFlags.h"

#include <QDate>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int days = 365;
constexpr int groups = 30;
constexpr double width = 312;

UsageHistory year(double scale) {
    UsageHistory h;
    for (int d = 0; d < days; ++d)
        h.dates.push_back(QDate(2024, 7, 1).addDays(d).toString(Qt::ISODate));
    h.spendByDay.assign(days, 0);
    h.tokensByDay.assign(days, 0);
    for (int g = 0; g < groups; ++g) {
        UsageHistory::Group group;
        group.id = QStringLiteral("model-%1").arg(g);
        group.label = QStringLiteral("Model %1").arg(g);
        group.rank = g;
        for (int d = 0; d < days; ++d) {
            const double v = scale * (1 + std::sin(d * 0.13 + g)) * (groups - g) * 0.1;
            group.spendByDay.push_back(v);
            group.tokensByDay.push_back(v * 40000);
            group.spend += v;
            group.tokens += v * 40000;
            h.spendByDay[d] += v;
            h.tokensByDay[d] += v * 40000;
        }
        h.groups.push_back(std::move(group));
    }
    h.mode = UsageHistory::Mode::line;
    return h;
}

// A chart as its view makes it, 312 points wide, with its own hidden lines.
struct Chart {
    Flag focus;
    Flag hidden{QStringList()};
    HoverFlags hover;
    HistoryLineModel line;
    Chart() {
        line.setFocus(&focus);
        line.setHidden(&hidden);
        line.setHover(&hover);
        line.setWidth(width);
        line.componentComplete();
    }
};

void BuildPlotModel(benchmark::State& state) {
    const UsageHistory a = year(1), b = year(1.5);
    Chart chart;
    bool flip = false;
    for (auto _ : state) {
        chart.line.setHistory(flip ? a : b);
        flip = !flip;
        benchmark::DoNotOptimize(chart.line.prepared().plot.series.size());
    }
}
BENCHMARK(BuildPlotModel)->Unit(benchmark::kMillisecond);

// One frame while the lines morph from one year to another: the layers' state at that moment
// and its painting into an image of the plot at a device pixel ratio of 1 and of 2.
void PaintMorphingFrame(benchmark::State& state) {
    Chart chart;
    chart.line.setHistory(year(1));
    const HistoryPlotModel from = chart.line.prepared().plot;
    chart.line.setHistory(year(1.5));
    const HistoryPlotModel to = chart.line.prepared().plot;
    HistoryPlotLayers layers(HistoryLineModel::gutter, HistoryLineModel::top);
    layers.layout({width, HistoryLineModel::plotHeight}, 0, false);
    layers.apply(from, false, 0, false);
    layers.apply(to, true, 1, false);
    const int ratio = int(state.range(0));
    QImage image(int(width) * ratio, int(HistoryLineModel::plotHeight) * ratio,
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    double t = 1;
    for (auto _ : state) {
        t = t >= 1.3 ? 1 : t + 0.016;
        image.fill(Qt::transparent);
        QPainter painter(&image);
        HistoryPlotView::draw(painter, layers.picture(t), HistoryLineModel::plotHeight);
    }
}
BENCHMARK(PaintMorphingFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A frame with one line focused from the legend: the other 29 are dimmed, so translucent.
void PaintFocusedFrame(benchmark::State& state) {
    Chart chart;
    chart.line.setHistory(year(1));
    chart.focus.setValue(QStringLiteral("model-3"));
    HistoryPlotLayers layers(HistoryLineModel::gutter, HistoryLineModel::top);
    layers.layout({width, HistoryLineModel::plotHeight}, 0, false);
    layers.apply(chart.line.prepared().plot, false, 0, false);
    const int ratio = int(state.range(0));
    QImage image(int(width) * ratio, int(HistoryLineModel::plotHeight) * ratio,
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        HistoryPlotView::draw(painter, layers.picture(1), HistoryLineModel::plotHeight);
    }
}
BENCHMARK(PaintFocusedFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The pointer crossing the whole plot, one point at a time: each move picks the nearest day,
// and a new day moves the card's day, rebuilds the card and computes the marks.
void HoverMoveAcross(benchmark::State& state) {
    Chart chart;
    chart.line.setHistory(year(1));
    double x = 0;
    for (auto _ : state) {
        x = x >= width ? 0 : x + 1;
        chart.line.hoverAt(x);
        benchmark::DoNotOptimize(chart.line.marks(HoverFlags::index(*chart.hover.day())));
        benchmark::DoNotOptimize(chart.line.dayCard()->shown().rows.size());
    }
}
BENCHMARK(HoverMoveAcross)->Unit(benchmark::kMicrosecond);

// An equal model handed to the plot again: only the comparison runs.
void UnchangedModel(benchmark::State& state) {
    Chart chart;
    chart.line.setHistory(year(1));
    const HistoryPlotModel model = chart.line.prepared().plot;
    HistoryPlotLayers layers(HistoryLineModel::gutter, HistoryLineModel::top);
    layers.layout({width, HistoryLineModel::plotHeight}, 0, false);
    layers.apply(model, false, 0, false);
    const HistoryPlotModel same = model;
    for (auto _ : state)
        benchmark::DoNotOptimize(layers.apply(same, true, 1, false));
}
BENCHMARK(UnchangedModel)->Unit(benchmark::kMicrosecond);

// The whole chart in a window drawn by the software renderer: each iteration moves the hovered
// day (marks, the end dot and the card's day change) and renders the window once.
void WholeChartFrame(benchmark::State& state) {
    QQmlEngine engine;
    QQmlComponent component(
        &engine,
        QUrl(QStringLiteral("qrc:/qt-project.org/imports/Corvane/Charts/HistoryLine.qml")));
    std::unique_ptr<QObject> object(component.createWithInitialProperties(
        {{QStringLiteral("history"), QVariant::fromValue(year(1))}}));
    auto* chart = qobject_cast<QQuickItem*>(object.get());
    if (!chart) {
        state.SkipWithError(component.errorString().toStdString().c_str());
        return;
    }
    QQuickWindow window;
    window.setColor(QColor(32, 31, 30));
    window.resize(int(width), 200);
    chart->setParentItem(window.contentItem());
    chart->setWidth(width);
    window.show();
    auto* hover = chart->property("hover").value<HoverFlags*>();
    int day = 0;
    for (auto _ : state) {
        day = (day + 7) % days;
        hover->day()->setValue(day);
        hover->card()->setValue(day);
        benchmark::DoNotOptimize(window.grabWindow());
    }
}
BENCHMARK(WholeChartFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return softwareBenchMain(argc, argv);
}
