#include "charts/GroupByPickerModel.h"

#include "charts/ChartValues.h"
#include "companion/HistoryReads.h"
#include "companion/HistorySelection.h"
#include "companion/PanelState.h"
#include "companion/UsageCharts.h"

GroupByPickerModel::GroupByPickerModel(QObject* parent)
    : QObject(parent), groupings_({QStringLiteral("title"), QStringLiteral("current")}) {
    // What is offered hangs on many reads (spend, tag keys, sign-in): any change may move it.
    // Whether the card is open is the panel's.
    connect(&watch_, &CompanionWatch::changed, this, [this](const CompanionChanges& changes) {
        refresh();
        if (changes.has(PanelState::Field::extensionMode))
            emit changed();
    });
}

Companion* GroupByPickerModel::companion() const {
    return watch_.companion();
}

void GroupByPickerModel::setCompanion(Companion* companion) {
    if (companion == watch_.companion())
        return;
    watch_.watch(companion);
    emit companionChanged();
    refresh();
}

void GroupByPickerModel::refresh() {
    if (!companion()) {
        offered_.clear();
        groupings_.apply({});
        emit changed();
        return;
    }
    const HistoryRange range = watch_.selection().historyRange();
    const UsageGrouping inEffect = watch_.charts().chartGrouping(range);
    std::vector<UsageGrouping> offered = watch_.charts().groupings(range);
    if (inEffect == inEffect_ && offered == offered_) {
        emit changed();
        return;
    }
    inEffect_ = inEffect;
    offered_ = std::move(offered);
    std::vector<KeyedListModel::Row> rows;
    for (const UsageGrouping& g : offered_)
        rows.push_back(
            {g.id(),
             {{QStringLiteral("title"), g.label()}, {QStringLiteral("current"), g == inEffect_}}});
    groupings_.apply(std::move(rows));
    emit changed();
}

QString GroupByPickerModel::metric() const {
    if (!companion())
        return HistoryMetrics::rawValue(HistoryMetric::cost);
    return HistoryMetrics::rawValue(watch_.charts().chartMetric(watch_.selection().historyRange()));
}

bool GroupByPickerModel::open() const {
    return companion() && watch_.panel().extensionMode() == QStringLiteral("groupby");
}

QString GroupByPickerModel::accessibilityValue() const {
    return label() + QStringLiteral(", ") + metric();
}

void GroupByPickerModel::openGroupBy() {
    if (companion())
        watch_.history().openGroupBy();
}

void GroupByPickerModel::selectMetric(const QString& metric) {
    if (auto m = HistoryMetrics::fromRawValue(metric); m && companion())
        watch_.history().selectMetric(*m);
}

void GroupByPickerModel::selectGrouping(const QString& id) {
    if (!companion())
        return;
    for (const UsageGrouping& g : offered_)
        if (g.id() == id) {
            watch_.history().selectGrouping(g);
            return;
        }
}
