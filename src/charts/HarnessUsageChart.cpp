#include "charts/HarnessUsageChart.h"

#include "charts/ChartValues.h"
#include "companion/Companion.h"
#include "companion/PanelRows.h"
#include "companion/SpendReads.h"
#include "companion/UsageCharts.h"
#include "companion/UsageReads.h"

Companion* HarnessUsageChart::companion() const {
    return companion_;
}

void HarnessUsageChart::setCompanion(Companion* companion) {
    if (companion == companion_)
        return;
    if (companion_) {
        disconnect(&companion_->usage(), nullptr, this, nullptr);
        disconnect(&companion_->spend(), nullptr, this, nullptr);
        disconnect(&companion_->selection(), nullptr, this, nullptr);
        disconnect(&companion_->account(), nullptr, this, nullptr);
    }
    companion_ = companion;
    if (companion_) {
        connect(&companion_->usage(), &UsageReads::changed, this, &HarnessUsageChart::changed);
        connect(&companion_->spend(), &SpendReads::changed, this, &HarnessUsageChart::changed);
        connect(&companion_->account(), &Account::changed, this, &HarnessUsageChart::changed);
        connect(&companion_->selection(), &HistorySelection::changed, this,
                &HarnessUsageChart::changed);
    }
    emit changed();
}

void HarnessUsageChart::setClient(const QString& client) {
    if (client == client_)
        return;
    client_ = client;
    emit changed();
}

bool HarnessUsageChart::available() const {
    return companion_ && companion_->charts().harnessChartAvailable(
                             client_, companion_->selection().historyRange());
}

QVariant HarnessUsageChart::range() const {
    return companion_ ? QVariant::fromValue(companion_->selection().historyRange()) : QVariant();
}

QString HarnessUsageChart::metric() const {
    return HistoryMetrics::rawValue(companion_ ? companion_->selection().historyMetric()
                                               : HistoryMetric::cost);
}

QVariant HarnessUsageChart::history() const {
    if (!companion_)
        return {};
    const auto history =
        companion_->charts().harnessHistory(client_, companion_->selection().historyRange());
    return history ? QVariant::fromValue(*history) : QVariant();
}

bool HarnessUsageChart::failed() const {
    return companion_ && companion_->rows().harnessCardError(client_).has_value();
}

void HarnessUsageChart::retry() {
    if (companion_)
        companion_->usage().loadHarnessUsage(client_, companion_->selection().historyRange());
}
