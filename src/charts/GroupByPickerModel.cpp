/*
 * Mirrors the companion's groupings as list rows and passes clicks back to it. `rebuild` keeps a
 * copy of the offer and the grouping in effect, from which the label and the rows come, while the
 * metric and the open state are read from the model when asked. A click changes nothing here
 * directly.
 */
#include "charts/GroupByPickerModel.h"

#include "charts/ChartValues.h"
#include "companion/HistoryReads.h"
#include "companion/HistorySelection.h"
#include "companion/PanelState.h"
#include "companion/UsageCharts.h"

GroupByPickerModel::GroupByPickerModel(QObject* parent)
    : CompanionViewModel(parent), groupings_({QStringLiteral("title"), QStringLiteral("current")}) {
}

// What is offered hangs on many reads (spend, tag keys, sign-in), so any change may move it.
void GroupByPickerModel::rebuild(const CompanionWatch* companion) {
    // The copy is cleared along with the rows; otherwise a model coming back with the same offer
    // would count as unchanged and the list would stay empty.
    if (!companion) {
        offered_.clear();
        groupings_.apply({});
        return;
    }
    const HistoryRange range = companion->selection().historyRange();
    const UsageGrouping inEffect = companion->charts().chartGrouping(range);
    std::vector<UsageGrouping> offered = companion->charts().groupings(range);
    // Both are compared, because the `current` mark on the rows depends on the grouping in effect
    // even when the offer is the same.
    if (inEffect == inEffect_ && offered == offered_)
        return;
    // Stored before the rows are built, as each row's `current` compares against it.
    inEffect_ = inEffect;
    offered_ = std::move(offered);
    std::vector<KeyedListModel::Row> rows;
    for (const UsageGrouping& g : offered_)
        rows.push_back(
            {g.id(),
             {{QStringLiteral("title"), g.label()}, {QStringLiteral("current"), g == inEffect_}}});
    groupings_.apply(std::move(rows));
}

QString GroupByPickerModel::metric() const {
    if (!model())
        return HistoryMetrics::rawValue(HistoryMetric::cost);
    return HistoryMetrics::rawValue(
        model()->charts().chartMetric(model()->selection().historyRange()));
}

bool GroupByPickerModel::open() const {
    return model() && model()->panel().extensionMode() == QStringLiteral("groupby");
}

QString GroupByPickerModel::accessibilityValue() const {
    return label() + QStringLiteral(", ") + metric();
}

void GroupByPickerModel::openGroupBy() {
    if (model())
        model()->history().openGroupBy();
}

void GroupByPickerModel::selectMetric(const QString& metric) {
    // An unknown name is ignored here rather than taken as cost.
    if (auto m = HistoryMetrics::fromRawValue(metric); m && model())
        model()->history().selectMetric(*m);
}

void GroupByPickerModel::selectGrouping(const QString& id) {
    if (!model())
        return;
    // The id is looked up among the groupings offered now, so one that is no longer on offer does
    // nothing.
    for (const UsageGrouping& g : offered_)
        if (g.id() == id) {
            model()->history().selectGrouping(g);
            return;
        }
}
