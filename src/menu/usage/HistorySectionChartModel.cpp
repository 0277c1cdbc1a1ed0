#include "menu/usage/HistorySectionChartModel.h"

#include "charts/ChartValues.h"
#include "companion/HistorySelection.h"
#include "companion/UsageCharts.h"
#include "menu/usage/UsageHistorySectionModel.h"

HistorySectionChartModel::HistorySectionChartModel(QObject* parent) : QObject(parent) {
    connect(&watch_, &CompanionWatch::changed, this, &HistorySectionChartModel::refresh);
}

Companion* HistorySectionChartModel::companion() const {
    return watch_.companion();
}

void HistorySectionChartModel::setSection(UsageHistorySectionModel* section) {
    if (!section_.set(section))
        return;
    // The section follows its panel's model; the chart follows the section's.
    section_.on(&UsageHistorySectionModel::chartChanged, &HistorySectionChartModel::follow);
    follow();
}

void HistorySectionChartModel::follow() {
    Companion* model = section_ ? section_->companion() : nullptr;
    if (model != watch_.companion()) {
        watch_.watch(model);
        emit sectionChanged();
    }
    refresh();
}

void HistorySectionChartModel::refresh() {
    std::optional<HistoryRange> range;
    std::optional<UsageHistory> history;
    QString metric = QStringLiteral("cost");
    if (companion()) {
        range = watch_.selection().historyRange();
        history = watch_.charts().chartData(*range).history;
        metric = HistoryMetrics::rawValue(watch_.charts().chartMetric(*range));
    }
    if (range == range_ && history == history_ && metric == metric_)
        return;
    range_ = std::move(range);
    history_ = std::move(history);
    metric_ = metric;
    emit historyChanged();
}

UsageHistory HistorySectionChartModel::history() const {
    return history_.value_or(UsageHistory());
}

HistoryRange HistorySectionChartModel::range() const {
    return range_.value_or(HistoryRange());
}

QString HistorySectionChartModel::metric() const {
    return metric_;
}
