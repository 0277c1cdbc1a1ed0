#include "charts/HarnessUsageChartModel.h"

#include "charts/ChartValues.h"
#include "companion/HistorySelection.h"
#include "companion/PanelRows.h"
#include "companion/UsageCharts.h"
#include "companion/UsageReads.h"

HarnessUsageChartModel::HarnessUsageChartModel(QObject* parent) : QObject(parent) {
    connect(&watch_, &CompanionWatch::changed, this, &HarnessUsageChartModel::changed);
}

Companion* HarnessUsageChartModel::companion() const {
    return watch_.companion();
}

void HarnessUsageChartModel::setCompanion(Companion* companion) {
    if (companion == watch_.companion())
        return;
    watch_.watch(companion);
    emit companionChanged();
    emit changed();
}

void HarnessUsageChartModel::setClient(const QString& client) {
    if (client == client_)
        return;
    client_ = client;
    emit clientChanged();
    emit changed();
}

bool HarnessUsageChartModel::available() const {
    return companion() &&
           watch_.charts().harnessChartAvailable(client_, watch_.selection().historyRange());
}

HistoryRange HarnessUsageChartModel::range() const {
    return companion() ? watch_.selection().historyRange() : HistoryRange();
}

QString HarnessUsageChartModel::metric() const {
    return HistoryMetrics::rawValue(companion() ? watch_.selection().historyMetric()
                                                : HistoryMetric::cost);
}

UsageHistory HarnessUsageChartModel::history() const {
    if (!companion())
        return {};
    return watch_.charts()
        .harnessHistory(client_, watch_.selection().historyRange())
        .value_or(UsageHistory());
}

bool HarnessUsageChartModel::loaded() const {
    return companion() &&
           watch_.charts().harnessHistory(client_, watch_.selection().historyRange()).has_value();
}

bool HarnessUsageChartModel::failed() const {
    return companion() && watch_.rows().harnessCardError(client_).has_value();
}

void HarnessUsageChartModel::retry() {
    if (companion())
        watch_.usage().loadHarnessUsage(client_, watch_.selection().historyRange());
}
