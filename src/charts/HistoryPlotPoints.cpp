/*
 * Turns a line's day values into the fixed number of points the plot draws, and closes the gaps of
 * a budget line. sample picks an x and a raw value for each point and leaves the height to
 * Frame::y, which clamps again and flips the axis. The from and of that budgetRun returns have the
 * meaning of sample's parameters of the same names, so a partial line keeps its place on the full
 * axis.
 */
#include "charts/HistoryPlotPoints.h"

#include <algorithm>
#include <cmath>

namespace HistoryPlotPoints {

namespace {

// NaN fails every comparison, so without its own test it would fall through and be returned as it
// is.
double clamped(double v) {
    if (std::isnan(v) || v < 0)
        return 0;
    return v > 1 ? 1 : v;
}

} // namespace

// Two points stay free on either side: width 300 and gutter 40 give left 42 and span 256, ending
// at 298.
Frame Frame::of(const QSizeF& size, double gutter, double top) {
    const double span = size.width() - gutter - 4;
    return {gutter + 2, span > 0 ? span : 0, top, size.height()};
}

double Frame::y(double value) const {
    return (height - 1) - ((height - 1) - top) * clamped(value);
}

std::vector<QPointF> sample(const std::vector<double>& raw, const Frame& frame, int from,
                            std::optional<int> of) {
    constexpr int last = sampleCount - 1;
    std::vector<QPointF> points;
    points.reserve(sampleCount);
    const int n = int(raw.size());
    // The steps below need two days, so one value becomes a flat line across the whole frame and
    // an empty line lies on the baseline.
    if (n <= 1) {
        const double y = frame.y(n ? raw[0] : 0);
        for (int i = 0; i <= last; ++i)
            points.emplace_back(frame.left + i * frame.span / last, y);
        return points;
    }
    std::vector<double> v(raw.size());
    std::transform(raw.begin(), raw.end(), v.begin(), clamped);

    // At least two days on the axis, so the division in x never meets zero.
    const double days = (of ? std::max(*of, 2) : n) - 1;
    const auto x = [&](double p) {
        return frame.left + (p + from) * frame.span / days;
    };
    // With 365 days the step is about 2.09: sample 10 sits at 20.92, its window holds days 20 and
    // 21, and the higher one is kept. With 7 days the step is 0.03 and most windows hold no whole
    // day.
    const double step = double(n - 1) / last;
    for (int i = 0; i <= last; ++i) {
        const double p = i * step;
        int lo = int(std::ceil(p - step / 2));
        int hi = int(std::floor(p + step / 2));
        if (i == 0)
            lo = hi = 0;
        else if (i == last)
            lo = hi = n - 1;
        // Neither neighbour of a pinned end may be skipped.
        if (i == last - 1)
            hi = std::max(hi, n - 2);
        if (i == 1)
            lo = std::min(lo, 1);
        lo = std::max(lo, 0);
        hi = std::min(hi, n - 1);
        if (lo <= hi) {
            int peak = lo;
            for (int k = lo + 1; k <= hi; ++k)
                if (v[k] > v[peak])
                    peak = k;
            points.emplace_back(x(peak), frame.y(v[peak]));
            continue;
        }
        // Between two days: the cubic from one to the next with flat tangents at both and its
        // control points half way across, taken at even steps of its parameter.
        const int k = std::min(int(p), n - 2);
        const double s = p - k;
        // At s = 0.25 the point lies 0.297 of the way across and 0.156 of the way up.
        const double along = k + s * s * s - 1.5 * s * s + 1.5 * s;
        const double value = v[k] + (v[k + 1] - v[k]) * s * s * (3 - 2 * s);
        points.emplace_back(x(along), frame.y(value));
    }
    return points;
}

std::optional<BudgetRun> budgetRun(const std::vector<std::optional<double>>& budget) {
    int first = -1;
    int lastKnown = -1;
    for (int i = 0; i < int(budget.size()); ++i)
        if (budget[i]) {
            if (first < 0)
                first = i;
            lastKnown = i;
        }
    if (first < 0 || first == lastKnown)
        return std::nullopt;
    BudgetRun run{first, int(budget.size()), {}};
    run.values.reserve(lastKnown - first + 1);
    int before = first;
    for (int i = first; i <= lastKnown; ++i) {
        if (budget[i]) {
            before = i;
            run.values.push_back(*budget[i]);
            continue;
        }
        int after = i + 1;
        // Needs no bounds check: i is an unknown day before lastKnown, so a known day follows.
        while (!budget[after])
            ++after;
        // With 0.2 on day 3 and 0.8 on day 6, day 4 has t = 1/3 and gets 0.4.
        const double t = double(i - before) / (after - before);
        run.values.push_back(*budget[before] + (*budget[after] - *budget[before]) * t);
    }
    return run;
}

} // namespace HistoryPlotPoints
