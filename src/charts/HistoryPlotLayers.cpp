/*
 * Turns history plot models into tweened layers and samples them at a caller-given time. Apply and
 * layout both end in render, which gives each layer a new target and, when animated, a run from
 * where it stands at that moment. Picture evaluates the runs without changing anything and sorts
 * the visible layers back to front, while settle clears finished runs and erases faded lines. The
 * time passed to these calls must come from one clock, because runs store absolute start times.
 * Nothing is rendered until a layout has given a width above zero.
 */
#include "charts/HistoryPlotLayers.h"

#include "ui/Colors.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

constexpr double fadeSeconds = 0.18;
constexpr double drawInDelay = 0.12;
constexpr double drawInSeconds = 0.7;
// The dots appear once their lines are nearly drawn.
constexpr double dotsAfter = 0.6;
constexpr double dotsSeconds = 0.15;

// The plot's fixed orders of the four shared layers; series layers come after them.
enum Order { budgetOrder, areaOrder, totalOrder, totalDotOrder, firstSeriesOrder };

PlotTween::Scalar::Run drawInRun(double from, double to, double begin, double duration) {
    return {from, to, begin, duration, &PlotTween::easeInOut()};
}

// Wraps the optional run in a temporary scalar so it is evaluated like the other tweens, with the
// model as its resting value.
double runAt(const std::optional<PlotTween::Scalar::Run>& run, double model, double now) {
    return PlotTween::Scalar{model, run}.at(now);
}

// Also true before the run begins, so a delayed run counts as running and settle keeps it. A run
// beginning at 10.12 for 0.7 s counts until 10.82.
bool runs(const std::optional<PlotTween::Scalar::Run>& run, double now) {
    return run && now < run->begin + run->duration;
}

} // namespace

// The budget's colour, width and z and the total dot's colour keep the values given here; render
// replaces the others.
HistoryPlotLayers::HistoryPlotLayers(double gutter, double top) : gutter_(gutter), top_(top) {
    total_.color = Colors::wash(0.8);
    total_.width.model = 1.7;
    totalDot_.color = Colors::corvaneAccent();
    totalDot_.z = 1000;
    budget_.color = Colors::budgetGrey();
    budget_.width.model = 1.4;
    budget_.z = -1;
}

HistoryPlotPoints::Frame HistoryPlotLayers::frame() const {
    return HistoryPlotPoints::Frame::of(laidOut_, gutter_, top_);
}

// Sampling no values gives the resting line that new series rise from and leaving ones sink to.
// Render takes its last point, so it must not be empty.
HistoryPlotLayers::Points HistoryPlotLayers::flat() const {
    return HistoryPlotPoints::sample({}, frame());
}

bool HistoryPlotLayers::apply(const HistoryPlotModel& model, bool animated, double now,
                              bool reduceMotion) {
    if (model == model_)
        return false;
    model_ = model;
    // Without a width there is nothing to sample against; the kept model is drawn by the first
    // layout that has a new size.
    if (laidOut_.width() > 0)
        render(animated, now, reduceMotion);
    return true;
}

void HistoryPlotLayers::layout(const QSizeF& size, double now, bool reduceMotion) {
    // A repeated size must not reach render, which would cut running animations short by jumping
    // to their targets.
    if (size == laidOut_)
        return;
    laidOut_ = size;
    render(false, now, reduceMotion);
}

// The run starts from the path as shown now, so it has to be built before the model is
// overwritten; a change in mid-flight then continues without a jump. A path that had no points
// takes the new ones at once.
void HistoryPlotLayers::set(PlotTween::Path& path, Points to, bool animated, double now) {
    if (animated && !path.model.empty())
        path.run = PlotTween::Path::Run{PlotTween::at(path, now), to, now};
    else
        path.run.reset();
    path.model = std::move(to);
}

void HistoryPlotLayers::move(PlotTween::Point& point, const std::optional<QPointF>& to,
                             bool animated, double now) {
    // Without a target the point stays where it is, so the total's dot can fade out in place when
    // the total becomes empty.
    if (!to)
        return;
    const QPointF from = PlotTween::at(point, now);
    point.model = *to;
    if (!animated)
        point.run.reset();
    else if (from != *to)
        point.run = PlotTween::Point::Run{from, *to, now};
}

bool HistoryPlotLayers::fade(PlotTween::Scalar& opacity, double to, bool animated, double now) {
    const double from = opacity.at(now);
    opacity.model = to;
    if (!animated) {
        opacity.run.reset();
        return true;
    }
    // A difference this small gets no run, and the caller is told the fade is over. Render uses
    // that answer to drop a leaving line at once instead of waiting 0.18 s.
    if (std::fabs(from - to) <= 0.001)
        return true;
    opacity.run = PlotTween::Scalar::Run{from, to, now, fadeSeconds, &PlotTween::easeOut()};
    return false;
}

void HistoryPlotLayers::widen(PlotTween::Scalar& width, double to, bool animated, double now) {
    const double from = width.at(now);
    width.model = to;
    if (!animated)
        width.run.reset();
    else if (std::fabs(from - to) > 0.001)
        width.run = PlotTween::Scalar::Run{from, to, now, fadeSeconds, &PlotTween::easeOut()};
}

// Gives every layer its new target in turn. The draw-in comes last because it reads the opacity
// targets set by the fades above it.
void HistoryPlotLayers::render(bool animated, double now, bool reduceMotion) {
    const HistoryPlotPoints::Frame f = frame();
    const Points baseline = flat();
    const std::optional<QString>& focused = model_.focused;
    const bool emphasize = model_.emphasizeTotal;

    // Lines whose series went away flatten and fade, and go once faded.
    std::set<QString> ids;
    for (const HistoryPlotModel::Series& s : model_.series)
        ids.insert(s.id);
    for (auto& [id, line] : lines_) {
        // A line already leaving is skipped, so further models neither restart its fade nor
        // postpone its removal: one that began leaving at 10.0 is due at 10.18 whatever arrives
        // meanwhile, unless its series returns.
        if (ids.count(id) || line.leaving)
            continue;
        line.leaving = true;
        set(line.shape.path, baseline, animated, now);
        move(line.dot.position, baseline.back(), animated, now);
        fade(line.dot.opacity, 0, animated, now);
        if (fade(line.shape.opacity, 0, animated, now))
            line.removeAt = now;
        else
            line.removeAt = now + fadeSeconds;
    }
    // A fade that is already over drops its line at once.
    std::erase_if(lines_, [now](const auto& entry) {
        return entry.second.leaving && entry.second.removeAt && *entry.second.removeAt <= now;
    });

    for (std::size_t i = 0; i < model_.series.size(); ++i) {
        const HistoryPlotModel::Series& s = model_.series[i];
        // An existing entry is reused even while it is leaving, so a series that returns moves on
        // from its half-faded state instead of starting at the baseline.
        auto [entry, made] = lines_.try_emplace(s.id);
        Line& line = entry->second;
        if (made) {
            // Orders grow with each line made and are not reused: the first gets 4, just after the
            // four shared layers, the next 5. A series that was dropped and comes back gets a new
            // one.
            line.order = firstSeriesOrder + nextOrder_++;
            // Starting on the baseline also makes the path non-empty, which set needs in order to
            // animate it.
            line.shape.path.model = baseline;
            line.shape.width.model = 1.7;
            line.dot.position.model = baseline.back();
        }
        line.values = s.values;
        line.leaving = false;
        // Without clearing this, a returned line would keep an outdated removal time.
        line.removeAt.reset();
        // This QColor constructor ignores alpha, so the colour is opaque and transparency comes
        // from the opacity tween alone.
        line.shape.color = line.dot.color = QColor(QRgb(s.hex));
        line.shape.z = double(i) + 1;
        line.dot.z = double(i) + 1.5;
        Points points = HistoryPlotPoints::sample(s.values, f);
        move(line.dot.position, points.back(), animated, now);
        set(line.shape.path, std::move(points), animated, now);
        const bool isFocused = focused == s.id;
        widen(line.shape.width, isFocused ? 2.4 : emphasize ? 1.5 : 1.7, animated, now);
        // Focus wins over emphasis: with one series focused it shows at 1 and the others at 0.18.
        // With the total emphasized and no focus, every series shows at 0.5.
        double opacity = 1;
        if (focused && !isFocused)
            opacity = 0.18;
        else if (emphasize)
            opacity = isFocused ? 1 : 0.5;
        fade(line.shape.opacity, opacity, animated, now);
        fade(line.dot.opacity, opacity, animated, now);
    }

    // The total line: strong on its own or beside a focused series.
    const bool strong = model_.series.empty() || focused ? true : emphasize;
    Points totals = HistoryPlotPoints::sample(model_.total, f);
    total_.color = emphasize ? Colors::wash(1) : Colors::wash(0.55);
    // Emphasis lifts the total above all current series: with three, their lines are at 1 to 3,
    // their dots reach 3.5 and the total sits at 5. Otherwise it lies at 0.5, between the area and
    // the first series.
    total_.z = emphasize ? double(model_.series.size()) + 2 : 0.5;
    totalDot_.z = total_.z + 0.5;
    // Copied out here because totals is moved into the line's path further down.
    const std::optional<QPointF> lastTotal =
        model_.total.empty() ? std::nullopt : std::optional(totals.back());
    widen(total_.width, emphasize ? 2.0 : strong ? 1.6 : 1.4, animated, now);
    fade(total_.opacity, model_.total.empty() ? 0 : strong ? 1 : 0.85, animated, now);

    // The area shows only under a total line that stands alone.
    set(area_.outline, totals, animated, now);
    fade(area_.opacity, model_.fillTotal && model_.series.empty() && !model_.total.empty() ? 1 : 0,
         animated, now);
    set(total_.path, std::move(totals), animated, now);
    move(totalDot_.position, lastTotal, animated, now);
    fade(totalDot_.opacity, model_.totalDot ? 1 : 0, animated, now);

    if (auto run = HistoryPlotPoints::budgetRun(model_.budget)) {
        // A budget line that was hidden shows up in place instead of morphing from before.
        const bool morph = animated && budget_.opacity.model > 0;
        set(budget_.path, HistoryPlotPoints::sample(run->values, f, run->from, run->of), morph,
            now);
        // Has to follow the morph decision above, which reads the opacity target from before this
        // call.
        fade(budget_.opacity, 0.95, animated, now);
    } else {
        // The path is left alone, so the line fades out in its last shape.
        fade(budget_.opacity, 0, animated, now);
    }

    if (model_.drawIn && !drewIn_ && !model_.total.empty()) {
        // Set even under reduced motion, so the draw-in is used up and cannot play later.
        drewIn_ = true;
        if (!reduceMotion)
            drawIn(now);
    }
}

void HistoryPlotLayers::drawIn(double now) {
    // Strokes run from 0.12 to 0.82 s after now, and dots fade in from 0.72 to 0.87 s, overlapping
    // the strokes' last tenth of a second.
    const double t0 = now + drawInDelay;
    const auto stroke = drawInRun(0, 1, t0, drawInSeconds);
    for (auto& [id, line] : lines_) {
        line.shape.strokeEnd = stroke;
        line.dot.drawIn = drawInRun(0, line.dot.opacity.model, t0 + dotsAfter, dotsSeconds);
    }
    total_.strokeEnd = stroke;
    budget_.strokeEnd = stroke;
    totalDot_.drawIn = drawInRun(0, totalDot_.opacity.model, t0 + dotsAfter, dotsSeconds);
    if (model_.fillTotal)
        area_.drawIn = drawInRun(0, area_.opacity.model, t0, drawInSeconds);
}

void HistoryPlotLayers::settle(double now) {
    for (auto it = lines_.begin(); it != lines_.end();) {
        Line& line = it->second;
        if (line.leaving && line.removeAt && now >= *line.removeAt) {
            // Erase returns the next entry, so the loop must not advance again here.
            it = lines_.erase(it);
            continue;
        }
        for (PlotTween::Scalar* s : {&line.shape.opacity, &line.shape.width, &line.dot.opacity})
            s->settle(now);
        line.shape.path.settle(now);
        line.dot.position.settle(now);
        if (!runs(line.shape.strokeEnd, now))
            line.shape.strokeEnd.reset();
        if (!runs(line.dot.drawIn, now))
            line.dot.drawIn.reset();
        ++it;
    }
    for (Shape* s : {&total_, &budget_}) {
        s->path.settle(now);
        s->opacity.settle(now);
        s->width.settle(now);
        if (!runs(s->strokeEnd, now))
            s->strokeEnd.reset();
    }
    totalDot_.position.settle(now);
    totalDot_.opacity.settle(now);
    if (!runs(totalDot_.drawIn, now))
        totalDot_.drawIn.reset();
    area_.outline.settle(now);
    area_.opacity.settle(now);
    if (!runs(area_.drawIn, now))
        area_.drawIn.reset();
}

bool HistoryPlotLayers::animating(double now) const {
    const auto shapeRuns = [now](const Shape& s) {
        return s.path.runningAt(now) || s.opacity.runningAt(now) || s.width.runningAt(now) ||
               runs(s.strokeEnd, now);
    };
    const auto knobRuns = [now](const Knob& k) {
        return k.position.runningAt(now) || k.opacity.runningAt(now) || runs(k.drawIn, now);
    };
    // A leaving line counts as animating until settle erases it, even when its tweens have ended.
    for (const auto& [id, line] : lines_)
        if (line.leaving || shapeRuns(line.shape) || knobRuns(line.dot))
            return true;
    return shapeRuns(total_) || shapeRuns(budget_) || knobRuns(totalDot_) ||
           area_.outline.runningAt(now) || area_.opacity.runningAt(now) || runs(area_.drawIn, now);
}

HistoryPlotLayers::Stroke HistoryPlotLayers::stroke(const Shape& shape, double now,
                                                    bool dashed) const {
    return {PlotTween::at(shape.path, now),
            shape.color,
            shape.width.at(now),
            shape.opacity.at(now),
            runAt(shape.strokeEnd, 1, now),
            shape.z,
            dashed};
}

HistoryPlotLayers::Dot HistoryPlotLayers::dot(const Knob& knob, double diameter, double border,
                                              double now) const {
    // A pending or running draw-in overrides the normal opacity, delay included; once its time is
    // over the opacity tween takes over, whether or not settle has run.
    const double opacity = knob.drawIn && now < knob.drawIn->begin + knob.drawIn->duration
                               ? runAt(knob.drawIn, knob.drawIn->to, now)
                               : knob.opacity.at(now);
    return {PlotTween::at(knob.position, now), diameter, knob.color, border, opacity, knob.z};
}

std::optional<HistoryPlotLayers::Stroke> HistoryPlotLayers::line(const QString& id,
                                                                 double now) const {
    auto it = lines_.find(id);
    if (it == lines_.end())
        return std::nullopt;
    return stroke(it->second.shape, now, false);
}

std::optional<HistoryPlotLayers::Dot> HistoryPlotLayers::lineDot(const QString& id,
                                                                 double now) const {
    auto it = lines_.find(id);
    if (it == lines_.end())
        return std::nullopt;
    // Picture repeats this diameter and border for series dots, so both places have to change
    // together.
    return dot(it->second.dot, 5.2, 0.8, now);
}

bool HistoryPlotLayers::leaving(const QString& id) const {
    auto it = lines_.find(id);
    return it != lines_.end() && it->second.leaving;
}

HistoryPlotLayers::Stroke HistoryPlotLayers::totalLine(double now) const {
    return stroke(total_, now, false);
}

HistoryPlotLayers::Dot HistoryPlotLayers::totalDot(double now) const {
    return dot(totalDot_, 7, 1, now);
}

HistoryPlotLayers::Stroke HistoryPlotLayers::budgetLine(double now) const {
    return stroke(budget_, now, true);
}

HistoryPlotLayers::Picture HistoryPlotLayers::picture(double now) const {
    Picture picture;
    const auto add = [&](Picture::Item item) {
        // Invisible layers are left out, so the number of items varies from moment to moment.
        if (item.stroke && (item.stroke->opacity <= 0 || item.stroke->points.empty()))
            return;
        if (item.dot && item.dot->opacity <= 0)
            return;
        if (item.area && item.area->opacity <= 0)
            return;
        picture.items.push_back(std::move(item));
    };
    add({budgetLine(now), {}, {}, budget_.z, budgetOrder});
    const double areaOpacity = area_.drawIn && now < area_.drawIn->begin + area_.drawIn->duration
                                   ? runAt(area_.drawIn, area_.drawIn->to, now)
                                   : area_.opacity.at(now);
    add({{},
         {},
         Area{PlotTween::at(area_.outline, now), areaOpacity, frame().baseline()},
         0,
         areaOrder});
    add({totalLine(now), {}, {}, total_.z, totalOrder});
    add({{}, totalDot(now), {}, totalDot_.z, totalDotOrder});
    for (const auto& [id, line] : lines_) {
        add({stroke(line.shape, now, false), {}, {}, line.shape.z, line.order});
        add({{}, dot(line.dot, 5.2, 0.8, now), {}, line.dot.z, line.order});
    }
    std::stable_sort(picture.items.begin(), picture.items.end(),
                     [](const Picture::Item& a, const Picture::Item& b) {
                         // Ties are real: a leaving line keeps its old z. If the second of three
                         // series goes, the third moves from 3 to 2 and meets it there; the
                         // orders, 5 and 6, keep the leaving one underneath.
                         return a.z != b.z ? a.z < b.z : a.order < b.order;
                     });
    return picture;
}
