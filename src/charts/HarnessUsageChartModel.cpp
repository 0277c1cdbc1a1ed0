#include "charts/HarnessUsageChartModel.h"

#include "charts/ChartValues.h"
#include "companion/Companion.h"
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
    return companion() && companion()->charts().harnessChartAvailable(
                              client_, companion()->selection().historyRange());
}

HistoryRange HarnessUsageChartModel::range() const {
    return companion() ? companion()->selection().historyRange() : HistoryRange();
}

QString HarnessUsageChartModel::metric() const {
    return HistoryMetrics::rawValue(companion() ? companion()->selection().historyMetric()
                                                : HistoryMetric::cost);
}

UsageHistory HarnessUsageChartModel::history() const {
    if (!companion())
        return {};
    return companion()
        ->charts()
        .harnessHistory(client_, companion()->selection().historyRange())
        .value_or(UsageHistory());
}

bool HarnessUsageChartModel::loaded() const {
    return companion() && companion()
                              ->charts()
                              .harnessHistory(client_, companion()->selection().historyRange())
                              .has_value();
}

bool HarnessUsageChartModel::failed() const {
    return companion() && companion()->rows().harnessCardError(client_).has_value();
}

void HarnessUsageChartModel::retry() {
    if (companion())
        companion()->usage().loadHarnessUsage(client_, companion()->selection().historyRange());
}
