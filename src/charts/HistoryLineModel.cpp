/*
 * Turns a history, a metric and the hidden and focus boxes into a line chart's drawable state, and
 * tracks the day under the pointer. recompute() gathers the inputs, has the static prepare()
 * derive everything that does not depend on the width, then updates the grid and the day card and
 * calls relayout() for the points in item coordinates. Nothing is computed before
 * componentComplete(). The pointer path is separate: hoverAt() finds the nearest day and writes it
 * to the hover boxes, and marks() supplies positions for a day from the last layout.
 */
#include "charts/HistoryLineModel.h"

#include "charts/Haptics.h"
#include "charts/HoverFlags.h"
#include "companion/HistorySelection.h"
#include "companion/PanelState.h"
#include "companion/UsageCharts.h"
#include "ui/Colors.h"
#include "ui/Flag.h"
#include "usage/HistoryFormat.h"

#include <QHash>
#include <algorithm>

namespace {

double highest(const std::vector<double>& values) {
    // Starting at 0 gives an empty list a top of 0 and keeps the result from going negative.
    double top = 0;
    for (double v : values)
        top = std::max(top, v);
    return top;
}

double highest(const std::vector<std::optional<double>>& values) {
    double top = 0;
    for (const auto& v : values)
        if (v)
            top = std::max(top, *v);
    return top;
}

// Changes whenever the dates, totals, visible lines or allowances do.
int revisionOf(const UsageHistory& history, const std::vector<double>& totals,
               const std::vector<UsageHistory::Group>& visible, HistoryMetric metric,
               const std::vector<std::optional<double>>& allowances) {
    size_t seed = 0;
    for (const QString& d : history.dates)
        seed = qHashMulti(seed, d);
    for (double v : totals)
        seed = qHashMulti(seed, v + 0.0); // -0 counts as 0
    for (const UsageHistory::Group& g : visible) {
        seed = qHashMulti(seed, g.id);
        for (double v : g.byDay(metric))
            seed = qHashMulti(seed, v + 0.0);
    }
    // A missing allowance hashes as -1, so it differs from an allowance of 0.
    for (const auto& a : allowances)
        seed = qHashMulti(seed, a ? *a + 0.0 : -1.0);
    // Folds the upper half of the hash into the lower, so that the narrower int depends on both.
    return int(seed ^ (seed >> 32));
}

} // namespace

HistoryLineModel::HistoryLineModel(QObject* parent) : CompanionViewModel(parent) {}

// The budget line and the hidden lines are the model's; the side card's state the panel's.
bool HistoryLineModel::announced(const CompanionChanges& changes) {
    // The side card's state is read live from the panel, so a change of that field has to be
    // passed on for bindings to read it again.
    if (changes.has(PanelState::Field::extensionMode))
        emit sideCardChanged();
    return true;
}

HistoryLineModel::~HistoryLineModel() = default;

double HistoryLineModel::y(const ChartScale& scale, double value) {
    // Leaves 1 point below the zero line and 8 above the top: fraction 0 lands at plotHeight - 1
    // and fraction 1 at 8.
    return (plotHeight - 1) - scale.fraction(value) * (plotHeight - 9);
}

HistoryLineModel::Budget HistoryLineModel::budgetLine(HistoryMetric metric,
                                                      const std::vector<double>& totals,
                                                      Budget budget, bool ownToggles) {
    // An empty result carries neither pace nor allowances, so the line and the card's budget
    // figures vanish together.
    if (metric != HistoryMetric::cost || !budget.pace)
        return {};
    // A chart with its own hidden box drops a budget that would stretch its axis. If the totals
    // alone give a yMax of 20, an allowance of 25 removes the budget and one of 18 keeps it.
    // Without such a box the axis grows to fit.
    if (ownToggles && highest(budget.allowances) > ChartScale(highest(totals)).yMax)
        return {};
    return budget;
}

HistoryLineModel::Prepared
HistoryLineModel::prepare(const UsageHistory& history, HistoryMetric metric,
                          const std::set<QString>& hidden, const Budget& budget,
                          const std::optional<QString>& focus, bool drawIn) {
    Prepared p;
    p.ranked = history.ranked(metric);
    for (const UsageHistory::Group& g : p.ranked)
        if (!hidden.count(g.id))
            p.visible.push_back(g);
    p.totals = history.total(metric);
    p.pace = budget.pace;
    p.allowances = budget.allowances;
    // The totals include hidden groups, so hiding a line does not rescale the chart.
    p.scale = ChartScale(std::max(highest(p.totals), highest(p.allowances)));

    // A focus on a line that is not drawn (just hidden, say) counts for nothing.
    for (const UsageHistory::Group& g : p.visible)
        if (focus == g.id)
            p.focused = focus;

    const auto fractions = [&](const std::vector<double>& values) {
        std::vector<double> out(values.size());
        std::transform(values.begin(), values.end(), out.begin(),
                       [&](double v) { return p.scale.fraction(v); });
        return out;
    };
    // The focused line is drawn last, above the others.
    std::vector<const UsageHistory::Group*> order;
    // Two passes keep the rank order among the unfocused lines. Without a focus no id equals the
    // empty optional, so this pass takes them all. The pointers refer into p.visible, which must
    // not change until the series are built.
    for (const UsageHistory::Group& g : p.visible)
        if (g.id != p.focused)
            order.push_back(&g);
    for (const UsageHistory::Group& g : p.visible)
        if (g.id == p.focused)
            order.push_back(&g);
    for (const UsageHistory::Group* g : order)
        p.plot.series.push_back({g->id, g->lineHex(), fractions(g->byDay(metric))});
    p.plot.total = fractions(p.totals);
    p.plot.focused = p.focused;
    p.plot.drawIn = drawIn;
    // With every line hidden, or no groups at all, the total stands alone and gets its dot.
    p.plot.totalDot = p.visible.empty();
    p.plot.fillTotal = true;
    p.plot.emphasizeTotal = false;
    // Days without an allowance stay empty instead of becoming 0, so positions still match the
    // dates.
    for (const auto& a : p.allowances)
        p.plot.budget.push_back(a ? std::optional(p.scale.fraction(*a)) : std::nullopt);

    // Names the axis by metric and scale. It becomes part of the grid rows' keys, so a different
    // axis gets new rows while an unchanged one keeps its own.
    p.gridIdentity = HistoryMetrics::rawValue(metric) + QLatin1Char(' ') +
                     QString::number(p.scale.step) + QLatin1Char(' ') +
                     QString::number(p.scale.count) + QLatin1Char(' ') +
                     QString::number(p.scale.yMax);
    for (double tick : p.scale.ticks())
        p.ticks.emplace_back(y(p.scale, tick), HistoryFormat::axis(metric, tick));

    QStringList days;
    // Dates and totals are paired by index; the shorter list sets the limit.
    const std::size_t n = std::min(history.dates.size(), p.totals.size());
    for (std::size_t i = 0; i < n; ++i)
        days << UsageHistory::dateLabel(history.dates[i]) + QLatin1Char(' ') +
                    HistoryFormat::exact(metric, p.totals[i]);
    p.accessibility = days.join(QStringLiteral(", "));
    // Hashes fields of p, so it has to follow the steps that fill totals, visible and allowances.
    p.revision = revisionOf(history, p.totals, p.visible, metric, p.allowances);
    return p;
}

std::optional<int> HistoryLineModel::nearestDay(double x, int days, double width) {
    if (days <= 0)
        return std::nullopt;
    // Days spread from x = 40 to 2 points before the right edge. The divisor is at least 1, so a
    // single day does not divide by zero.
    const double step = (width - 42) / std::max(days - 1, 1);
    int best = 0;
    double distance = std::abs(x - 40);
    for (int i = 1; i < days; ++i) {
        const double d = std::abs(x - (40 + i * step));
        // The strict comparison gives a tie to the earlier day. With width 342 and 7 days the step
        // is 50: x = 116 is 26 from day 1 and 24 from day 2 and gives 2, while x = 115 is 25 from
        // both and gives 1. An x beyond either end gives the end day.
        if (d < distance) {
            best = i;
            distance = d;
        }
    }
    return best;
}

std::optional<HistoryLineModel::Marks> HistoryLineModel::marks(std::optional<int> day) const {
    // The index comes from a shared box and can outlive a longer history, so it is checked against
    // the current points.
    if (!day || *day < 0 || *day >= int(totalPoints_.size()))
        return std::nullopt;
    const int i = *day;
    Marks m;
    m.x = totalPoints_[i].x();
    m.total = totalPoints_[i];
    m.showsLines = !prepared_.visible.empty();
    for (const UsageHistory::Group& g : prepared_.visible) {
        // A group's series may be shorter than the totals; it then gets no dot on the days it
        // lacks.
        const std::vector<double>& s = g.byDay(metric_);
        if (i < int(s.size()))
            m.dots.push_back({{m.x, y(prepared_.scale, s[i])}, QColor(QRgb(g.lineHex()))});
    }
    if (i < int(prepared_.allowances.size()) && prepared_.allowances[i])
        m.dots.push_back(
            {{m.x, y(prepared_.scale, *prepared_.allowances[i])}, Colors::budgetGrey()});
    return m;
}

void HistoryLineModel::componentComplete() {
    // The reveal request as it stood when the chart was made.
    const bool reveal = reveal_ && reveal_->value().toBool();
    appeared_ = !reveal;
    drawsIn_ = reveal;
    // Must be set before recompute(), which returns at once while it is false. drawsIn_ must be
    // set by then too, because prepare() copies it into the plot.
    complete_ = true;
    recompute();
    emit appearedChanged();
}

void HistoryLineModel::appear() {
    if (appeared_)
        return;
    // The reveal request is used up here, so a chart made later with the same box does not draw in
    // again.
    if (reveal_)
        reveal_->setValue(false);
    appeared_ = true;
    emit appearedChanged();
}

void HistoryLineModel::setCompanion(QObject* companion) {
    if (companion == companionObject())
        return;
    CompanionViewModel::setCompanion(companion);
    // A different companion brings a different panel, so sideCardOpen() may now answer
    // differently.
    emit sideCardChanged();
}

bool HistoryLineModel::sideCardOpen() const {
    return model() && model()->panel().extensionMode().has_value();
}

void HistoryLineModel::setHistory(const UsageHistory& history) {
    if (history == history_)
        return;
    history_ = history;
    emit historyChanged();
    recompute();
}

void HistoryLineModel::setMetricName(const QString& name) {
    const HistoryMetric metric = ChartValues::metric(name);
    if (metric == metric_)
        return;
    metric_ = metric;
    emit metricChanged();
    recompute();
}

void HistoryLineModel::setReveal(Flag* flag) {
    reveal_ = flag;
    emit revealChanged();
}

void HistoryLineModel::setHidden(Flag* flag) {
    if (!hidden_.set(flag))
        return;
    // Setting or clearing this box also switches where the hidden ids come from and which budget
    // rule applies, hence the recompute below besides the one for each value change.
    hidden_.on(&Flag::valueChanged, &HistoryLineModel::recompute);
    emit hiddenChanged();
    recompute();
}

void HistoryLineModel::setFocus(Flag* flag) {
    if (!focus_.set(flag))
        return;
    focus_.on(&Flag::valueChanged, &HistoryLineModel::recompute);
    emit focusChanged();
    recompute();
}

void HistoryLineModel::setHover(HoverFlags* flags) {
    hover_ = flags;
    dayCard_.follow(flags ? flags->card() : nullptr);
    emit hoverChanged();
}

void HistoryLineModel::setWidth(double width) {
    if (width == width_)
        return;
    width_ = width;
    emit widthChanged();
    // The plot holds fractions of the scale, not points, so a new width moves only the laid out
    // points and the snap distance.
    relayout();
}

QStringList HistoryLineModel::dates() const {
    return QStringList(history_.dates.begin(), history_.dates.end());
}

void HistoryLineModel::recompute() {
    // Setters run one after another while the item is being created; this holds the work back
    // until all its inputs are in.
    if (!complete_)
        return;
    const bool own = hidden_ != nullptr;
    std::set<QString> hidden;
    if (own)
        hidden = ChartValues::set(hidden_->value().toStringList());
    else if (model())
        hidden = model()->selection().hiddenGroups();
    Budget budget;
    const std::vector<double>& totals = history_.total(metric_);
    if (model() && metric_ == HistoryMetric::cost) {
        const HistoryRange range = model()->selection().historyRange();
        budget.pace = model()->charts().budgetPace(range);
        // Allowances are asked for the history's own dates and only when there is a pace, since
        // budgetLine() discards them without one.
        if (budget.pace)
            budget.allowances = model()->charts().budgetAllowances(range, history_.dates);
    }
    std::optional<QString> focus;
    if (focus_ && focus_->value().isValid() && !focus_->value().isNull())
        focus = focus_->value().toString();

    Prepared next = prepare(history_, metric_, hidden, budgetLine(metric_, totals, budget, own),
                            focus, drawsIn_);
    // Both comparisons need the old prepared_, so they come before the move. A change of focus
    // alone alters the plot but none of the content fields, so it emits plotChanged without
    // contentChanged.
    const bool plotMoved = !(next.plot == prepared_.plot);
    const bool contentMoved =
        next.revision != prepared_.revision || next.gridIdentity != prepared_.gridIdentity ||
        next.ranked != prepared_.ranked || next.accessibility != prepared_.accessibility ||
        next.totals.empty() != prepared_.totals.empty();
    prepared_ = std::move(next);

    std::vector<KeyedListModel::Row> rows;
    // The key joins the axis identity and the tick's position, so ticks of two different scales
    // never share a row.
    for (std::size_t i = 0; i < prepared_.ticks.size(); ++i)
        rows.push_back({prepared_.gridIdentity + QLatin1Char('#') + QString::number(i),
                        {{QStringLiteral("at"), prepared_.ticks[i].first},
                         {QStringLiteral("label"), prepared_.ticks[i].second}}});
    grid_.apply(std::move(rows));
    // The card gets the allowances after budgetLine() has filtered them, so it agrees with the
    // drawn budget line.
    dayCard_.setData(history_, prepared_.visible, metric_, prepared_.allowances, prepared_.pace);
    // The points must match prepared_ before the signals go out, because listeners may call
    // marks(), which combines the two.
    relayout();
    if (plotMoved)
        emit plotChanged();
    if (contentMoved)
        emit contentChanged();
}

void HistoryLineModel::relayout() {
    const std::vector<double>& totals = prepared_.totals;
    const int n = int(totals.size());
    totalPoints_.clear();
    // Must stay the same formula as in nearestDay(), or the pointer would pick a day other than
    // the one drawn beneath it. Width 342 with 4 days puts the points at 40, 140, 240 and 340.
    const double step = (width_ - 42) / std::max(n - 1, 1);
    for (int i = 0; i < n; ++i)
        totalPoints_.emplace_back(40 + i * step, y(prepared_.scale, totals[i]));
    snapDays_ = UsageHistory::snapDays(history_.dates, width_ - 42, 6);
}

std::optional<int> HistoryLineModel::hoveredDay() const {
    return hover_ ? HoverFlags::index(*hover_->day()) : std::nullopt;
}

void HistoryLineModel::hoverAt(double x) {
    if (!hover_)
        return;
    const std::optional<int> candidate = nearestDay(x, int(totalPoints_.size()), width_);
    const std::optional<int> day = hoveredDay();
    if (!candidate && !day)
        return;
    if (candidate != day) {
        // Feedback needs both an old and a new day, so entering the plot gives none.
        if (Haptics::enabled() && candidate && day &&
            UsageHistory::snaps(*day, *candidate, snapDays_))
            Haptics::snap();
        hover_->day()->setValue(HoverFlags::value(candidate));
        // With no day to show, the card's box keeps its last value.
        if (!candidate)
            return;
    }
    // Compared apart from the day, because the two boxes can differ: hoverLeft() clears the day
    // alone. Coming back to the same day then sets the day again but leaves the card's box
    // untouched.
    if (HoverFlags::index(*hover_->card()) != candidate)
        hover_->card()->setValue(HoverFlags::value(candidate));
}

void HistoryLineModel::hoverLeft() {
    // Clears the day but not the card's box, so the card keeps its figures after the pointer has
    // gone.
    if (hover_ && hoveredDay())
        hover_->day()->setValue(QVariant());
}
