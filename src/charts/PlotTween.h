#pragma once

#include <QEasingCurve>
#include <QPointF>
#include <optional>
#include <vector>

// The explicit animations of the history plot's layers, evaluated at a moment (seconds on the
// views' steady clock): a value holds what it should finally show (`model`) and, while one
// runs, an animation from an explicit start to an explicit end. Before its start an animation
// holds its start value; once over, the value shows `model` again.
namespace PlotTween {

// The plot's eases: ease-out for fades and widths, ease-in-out for the draw-in.
const QEasingCurve& easeOut();
const QEasingCurve& easeInOut();
// The spring of paths and dots (mass 1, stiffness 385, damping 33.8) and how long it settles.
double springRemaining(double seconds);
double springDuration();

struct Scalar {
    struct Run {
        double from = 0;
        double to = 0;
        double begin = 0;
        double duration = 0;
        const QEasingCurve* curve = nullptr;
    };
    double model = 0;
    std::optional<Run> run;

    double at(double now) const;
    bool runningAt(double now) const { return run && now < run->begin + run->duration; }
    // Drops a finished animation.
    void settle(double now) {
        if (run && !runningAt(now))
            run.reset();
    }
};

// A polyline or a point that springs from wherever it is to its new place.
template <typename Value> struct Sprung {
    struct Run {
        Value from{};
        Value to{};
        double begin = 0;
    };
    Value model{};
    std::optional<Run> run;

    bool runningAt(double now) const { return run && now - run->begin < springDuration(); }
    void settle(double now) {
        if (run && !runningAt(now))
            run.reset();
    }
};

using Path = Sprung<std::vector<QPointF>>;
using Point = Sprung<QPointF>;

std::vector<QPointF> at(const Path& path, double now);
QPointF at(const Point& point, double now);

} // namespace PlotTween
