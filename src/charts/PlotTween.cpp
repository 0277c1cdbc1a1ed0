/*
 * Evaluates the plot's running animations at a given moment without storing anything per frame.
 * Scalars interpolate along an easing curve over a fixed duration, while paths and points close
 * the distance to their target by the share the one shared spring still has left. A caller passes
 * the same clock it used for the run's begin.
 */
#include "charts/PlotTween.h"

#include "ui/Spring.h"

namespace PlotTween {

namespace {

QEasingCurve bezier(double x1, double y1, double x2, double y2) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment({x1, y1}, {x2, y2}, {1, 1});
    return curve;
}

const Spring& spring() {
    static const Spring s{1, 385, 33.8};
    return s;
}

} // namespace

const QEasingCurve& easeOut() {
    static const QEasingCurve curve = bezier(0, 0, 0.58, 1);
    return curve;
}

const QEasingCurve& easeInOut() {
    static const QEasingCurve curve = bezier(0.42, 0, 0.58, 1);
    return curve;
}

double springRemaining(double seconds) {
    return spring().remaining(seconds);
}

double springDuration() {
    static const double d = spring().settlingDuration();
    return d;
}

double Scalar::at(double now) const {
    if (!run)
        return model;
    if (now < run->begin)
        return run->from;
    // Past this test the duration is above zero, so the division below is sound; the run's curve
    // must be set by then.
    if (now >= run->begin + run->duration || run->duration <= 0)
        return model;
    const double progress = run->curve->valueForProgress((now - run->begin) / run->duration);
    return run->from + (run->to - run->from) * progress;
}

std::vector<QPointF> at(const Path& path, double now) {
    // Lists of different lengths cannot be paired point by point, so such a path jumps straight to
    // its model.
    if (!path.runningAt(now) || path.run->from.size() != path.run->to.size())
        return path.model;
    // A run whose begin lies ahead counts as running; clamping to zero holds it at its start.
    const double left = springRemaining(std::max(0.0, now - path.run->begin));
    std::vector<QPointF> points(path.run->to.size());
    // With a quarter left, a coordinate going from 10 to 20 stands at 20 + (10 - 20) * 0.25 =
    // 17.5.
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i] = path.run->to[i] + (path.run->from[i] - path.run->to[i]) * left;
    return points;
}

QPointF at(const Point& point, double now) {
    if (!point.runningAt(now))
        return point.model;
    const double left = springRemaining(std::max(0.0, now - point.run->begin));
    return point.run->to + (point.run->from - point.run->to) * left;
}

} // namespace PlotTween
