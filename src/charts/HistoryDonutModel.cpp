/*
 * Ranks a usage history's groups by one metric and derives from them a ring, its centre text and a
 * keyed list of rows. A new history or metric goes through rebuild(), which refreshes the rows and
 * members and then calls refocus(). A change of the hover or pinned box goes straight to
 * refocus(), which leaves the rows alone and works from the ranking that the last rebuild kept. So
 * ranked_ must be current before refocus() runs.
 */
#include "charts/HistoryDonutModel.h"

#include "usage/HistoryFormat.h"
#include "usage/SpendPalette.h"

#include <QColor>
#include <cmath>
#include <map>

namespace {

double totalOf(const std::vector<UsageHistory::Group>& ranked, HistoryMetric metric) {
    double total = 0;
    for (const UsageHistory::Group& g : ranked)
        total += g.value(metric);
    return total;
}

} // namespace

HistoryDonutModel::HistoryDonutModel(QObject* parent)
    : QObject(parent),
      rows_({QStringLiteral("label"), QStringLiteral("color"), QStringLiteral("amount"),
             QStringLiteral("isOther"), QStringLiteral("count")}) {
    connect(&hover_, &Flag::valueChanged, this, &HistoryDonutModel::refocus);
    connect(&pinned_, &Flag::valueChanged, this, &HistoryDonutModel::refocus);
}

std::optional<QString> HistoryDonutModel::activeID(const std::vector<UsageHistory::Group>& ranked,
                                                   const std::optional<QString>& hover,
                                                   const std::optional<QString>& pinned) {
    // Hover is tried before the pin, and an id that is not in the ranking is passed over. With
    // groups a and b, hover x and pin b give b; hover x without a pin gives a, the first in rank.
    for (const auto& candidate : {hover, pinned})
        if (candidate)
            for (const UsageHistory::Group& g : ranked)
                if (g.id == *candidate)
                    return candidate;
    if (ranked.empty())
        return std::nullopt;
    return ranked.front().id;
}

std::vector<HistoryDonutModel::Segment>
HistoryDonutModel::segments(const std::vector<UsageHistory::Group>& ranked, HistoryMetric metric,
                            const std::optional<QString>& active) {
    const double total = totalOf(ranked, metric);
    std::vector<Segment> out;
    double start = 0;
    for (const UsageHistory::Group& g : ranked) {
        // A total of 0 would divide by zero, so the groups then get fraction 0 and are drawn at
        // the minimum length.
        const double fraction = total > 0 ? g.value(metric) / total : 0;
        // The gap comes off the end of each segment, never off the next one's start.
        const double end = std::max(start + fraction - gap, start + minimumSegment);
        // Values 75 and 25 give segments from 0 to about 0.745 and from 0.75 to about 0.995. A
        // fraction of 0.001 is smaller than the gap, so that segment ends at start + 0.002.
        out.push_back({start, end, g.fillHex(), active && *active == g.id});
        // Advancing by the full fraction, not to the drawn end, keeps the gap and the minimum
        // length from shifting later segments.
        start += fraction;
    }
    return out;
}

QString HistoryDonutModel::share(double value, double total) {
    // The floor on the total keeps 0 of 0 at 0%. 1 of 8 is 12.5 and becomes 13%; shares are
    // rounded one by one, so they need not add up to 100.
    const long long percent = std::llround(value / std::max(total, 1e-9) * 100);
    return QString::number(percent) + QLatin1Char('%');
}

double HistoryDonutModel::cardHeight(int members) {
    // Five members need 142 points; six would need 168 and are held at 154.
    return std::min(members * 26.0 + 12, 154.0);
}

std::optional<QString> HistoryDonutModel::id(const Flag& flag) {
    const QVariant& v = flag.value();
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}

bool HistoryDonutModel::focused() const {
    return id(hover_) || id(pinned_);
}

void HistoryDonutModel::setHistory(const UsageHistory& history) {
    if (history == history_)
        return;
    history_ = history;
    emit historyChanged();
    rebuild();
}

void HistoryDonutModel::setMetricName(const QString& name) {
    const HistoryMetric metric = ChartValues::metric(name);
    if (metric == metric_)
        return;
    metric_ = metric;
    emit metricChanged();
    rebuild();
}

void HistoryDonutModel::setShowOther(Flag* flag) {
    // The box stays the host's: the QPointer turns null when the box is destroyed, which is why
    // both users of it test it first.
    showOther_ = flag;
    emit showOtherChanged();
}

void HistoryDonutModel::rebuild() {
    ranked_ = history_.ranked(metric_);
    std::vector<double> values;
    for (const UsageHistory::Group& g : ranked_)
        values.push_back(g.value(metric_));
    const std::vector<QString> texts = HistoryFormat::legendAmounts(metric_, values);
    std::map<QString, QString> amounts;
    // Texts pair with groups by position. A group left without a text gets an empty amount below.
    for (std::size_t i = 0; i < ranked_.size() && i < texts.size(); ++i)
        amounts.try_emplace(ranked_[i].id, texts[i]);

    // The card lists the members with a value for the metric, and the row counts what it lists.
    members_.clear();
    for (const UsageHistory::Member& m : history_.members)
        if (m.value(metric_) > 0)
            members_.append({QColor(QRgb(SpendPalette::other)), m.label,
                             HistoryFormat::amount(metric_, m.value(metric_))});

    std::vector<KeyedListModel::Row> rows;
    QStringList described;
    for (const UsageHistory::Group& g : ranked_) {
        // Only an Other group with members to list is the Other row with its card.
        const bool otherRow = g.isOther && !members_.empty();
        // Rows without the member card carry a count of -1, which no real member count can equal.
        rows.push_back(
            {g.id,
             {{QStringLiteral("label"), otherRow ? QStringLiteral("Other") : g.shortLabel()},
              {QStringLiteral("color"), QColor(QRgb(g.fillHex()))},
              {QStringLiteral("amount"), amounts[g.id]},
              {QStringLiteral("isOther"), otherRow},
              {QStringLiteral("count"), otherRow ? int(members_.size()) : -1}}});
        described << g.label + QLatin1Char(' ') + HistoryFormat::exact(metric_, g.value(metric_));
    }
    rows_.apply(std::move(rows));
    accessibility_ = described.join(QStringLiteral(", "));

    refocus();
    emit changed();
}

void HistoryDonutModel::refocus() {
    const std::optional<QString> active = activeID(ranked_, id(hover_), id(pinned_));
    segments_ = segments(ranked_, metric_, active);
    share_.clear();
    name_.clear();
    // With an empty ranking there is no active id, so share and name stay cleared.
    for (const UsageHistory::Group& g : ranked_)
        if (g.id == active) {
            share_ = share(g.value(metric_), totalOf(ranked_, metric_));
            name_ = g.shortLabel();
        }
    emit focusChanged();
    emit changed();
}

void HistoryDonutModel::toggleOther() {
    if (showOther_)
        showOther_->setValue(!showOther_->value().toBool());
}

void HistoryDonutModel::closeOther() {
    if (showOther_ && showOther_->value().toBool())
        showOther_->setValue(false);
}
