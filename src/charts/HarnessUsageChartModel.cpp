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
    return companion_;
}

void HarnessUsageChartModel::setCompanion(Companion* companion) {
    if (companion == companion_)
        return;
    companion_ = companion;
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
    return companion_ && companion_->charts().harnessChartAvailable(
                             client_, companion_->selection().historyRange());
}

HistoryRange HarnessUsageChartModel::range() const {
    return companion_ ? companion_->selection().historyRange() : HistoryRange();
}

QString HarnessUsageChartModel::metric() const {
    return HistoryMetrics::rawValue(companion_ ? companion_->selection().historyMetric()
                                               : HistoryMetric::cost);
}

UsageHistory HarnessUsageChartModel::history() const {
    if (!companion_)
        return {};
    return companion_->charts()
        .harnessHistory(client_, companion_->selection().historyRange())
        .value_or(UsageHistory());
}

bool HarnessUsageChartModel::loaded() const {
    return companion_ && companion_->charts()
                             .harnessHistory(client_, companion_->selection().historyRange())
                             .has_value();
}

bool HarnessUsageChartModel::failed() const {
    return companion_ && companion_->rows().harnessCardError(client_).has_value();
}

void HarnessUsageChartModel::retry() {
    if (companion_)
        companion_->usage().loadHarnessUsage(client_, companion_->selection().historyRange());
}
