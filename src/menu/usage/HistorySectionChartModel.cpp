/*
 * Republishes the history, metric and range of the range selected in the section's companion.
 * Setting a section and its chartChanged signal both end in follow(), which passes a new companion
 * on or invalidates the current one. rebuild() then reads all three values again.
 */
#include "menu/usage/HistorySectionChartModel.h"

#include "charts/ChartValues.h"
#include "companion/HistorySelection.h"
#include "companion/UsageCharts.h"
#include "menu/usage/UsageHistorySectionModel.h"

HistorySectionChartModel::HistorySectionChartModel(QObject* parent) : CompanionViewModel(parent) {}

void HistorySectionChartModel::setSection(UsageHistorySectionModel* section) {
    if (!section_.set(section))
        return;
    // The section follows its panel's model; the chart follows the section's.
    section_.on(&UsageHistorySectionModel::chartChanged, &HistorySectionChartModel::follow);
    follow();
}

void HistorySectionChartModel::follow() {
    QObject* sections = section_ ? section_->companionObject() : nullptr;
    // The same companion can come back with another range or metric selected, so an unchanged
    // pointer still has to invalidate what was read before.
    if (sections != companionObject())
        setCompanion(sections);
    else
        invalidate();
}

void HistorySectionChartModel::rebuild(const CompanionWatch* companion) {
    std::optional<HistoryRange> range;
    std::optional<UsageHistory> history;
    QString metric = QStringLiteral("cost");
    if (companion) {
        range = companion->selection().historyRange();
        history = companion->charts().chartData(*range).history;
        metric = HistoryMetrics::rawValue(companion->charts().chartMetric(*range));
    }
    // Without a companion the metric falls back to "cost", the field's initial value, so a first
    // rebuild with none emits nothing.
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
