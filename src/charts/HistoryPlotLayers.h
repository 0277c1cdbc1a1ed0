#pragma once

#include "charts/HistoryPlotModel.h"
#include "charts/HistoryPlotPoints.h"
#include "charts/PlotTween.h"

#include <QColor>
#include <QSizeF>
#include <map>

// The history plot's layers and how they move between models, without a window: a coloured
// line with an end dot per series, the total line with its gradient area and end dot, and the
// dashed budget line. Every change of data, focus or visibility morphs (paths and dots spring,
// widths and opacities ease out over 0.18 s) when it is animated, and jumps when not; a line
// whose series goes away flattens, fades and is dropped once faded, unless it returns first.
// The first model with a total can draw the lines in, once. Time is seconds on a steady clock,
// given by the caller. Main thread only.
class HistoryPlotLayers {
public:
    using Points = std::vector<QPointF>;

    HistoryPlotLayers(double gutter, double top);

    // An equal model does nothing (false). Before the first layout the model is only kept.
    bool apply(const HistoryPlotModel& model, bool animated, double now, bool reduceMotion);
    // A new size redraws everything at once, without animation.
    void layout(const QSizeF& size, double now, bool reduceMotion);
    // Drops finished animations and the lines that have faded out.
    void settle(double now);
    bool animating(double now) const;

    const HistoryPlotModel& model() const { return model_; }
    const QSizeF& laidOut() const { return laidOut_; }
    bool drewIn() const { return drewIn_; }

    // What one layer shows at a moment.
    struct Stroke {
        Points points;
        QColor color;
        double width = 0;
        double opacity = 0;
        double strokeEnd = 1;
        double z = 0;
        bool dashed = false;
    };
    struct Dot {
        QPointF center;
        double diameter = 0;
        QColor color;
        double border = 0;
        double opacity = 0;
        double z = 0;
    };
    struct Area {
        Points outline; // closed at the baseline when drawn
        double opacity = 0;
        double baseline = 0;
    };
    // The whole picture, back to front (by z, ties in the order the layers were made).
    struct Picture {
        struct Item {
            std::optional<Stroke> stroke;
            std::optional<Dot> dot;
            std::optional<Area> area;
            double z = 0;
            int order = 0;
        };
        std::vector<Item> items;
    };
    Picture picture(double now) const;

    // One series' line and dot, the total line and dot, the budget line; none for an id that
    // has no layers (never shown, or faded out and dropped).
    std::optional<Stroke> line(const QString& id, double now) const;
    std::optional<Dot> lineDot(const QString& id, double now) const;
    bool leaving(const QString& id) const;
    Stroke totalLine(double now) const;
    Dot totalDot(double now) const;
    Stroke budgetLine(double now) const;
    double areaOpacity(double now) const { return area_.opacity.at(now); }

private:
    struct Shape {
        PlotTween::Path path;
        PlotTween::Scalar opacity;
        PlotTween::Scalar width;
        std::optional<PlotTween::Scalar::Run> strokeEnd; // only the draw-in animates it
        QColor color;
        double z = 0;
    };
    struct Knob {
        PlotTween::Point position;
        PlotTween::Scalar opacity;
        std::optional<PlotTween::Scalar::Run> drawIn;
        QColor color;
        double z = 0;
    };
    struct Line {
        Shape shape;
        Knob dot;
        std::vector<double> values;
        bool leaving = false;
        std::optional<double> removeAt;
        int order = 0;
    };

    void render(bool animated, double now, bool reduceMotion);
    void drawIn(double now);
    Points flat() const;
    static void set(PlotTween::Path& path, Points to, bool animated, double now);
    static void move(PlotTween::Point& point, const std::optional<QPointF>& to, bool animated,
                     double now);
    // True when the fade is already over (not animated, or nothing to fade).
    static bool fade(PlotTween::Scalar& opacity, double to, bool animated, double now);
    static void widen(PlotTween::Scalar& width, double to, bool animated, double now);
    Stroke stroke(const Shape& shape, double now, bool dashed) const;
    Dot dot(const Knob& knob, double diameter, double border, double now) const;

    HistoryPlotPoints::Frame frame() const;

    double gutter_;
    double top_;
    HistoryPlotModel model_;
    QSizeF laidOut_;
    bool drewIn_ = false;
    std::map<QString, Line> lines_;
    int nextOrder_ = 0;
    Shape total_;
    Knob totalDot_;
    Shape budget_;
    struct {
        PlotTween::Path outline;
        PlotTween::Scalar opacity;
        std::optional<PlotTween::Scalar::Run> drawIn;
    } area_;
};
