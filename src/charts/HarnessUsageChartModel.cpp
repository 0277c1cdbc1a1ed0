/*
 * Reads one client's chart data from the companion on demand, with typed values in place of
 * QVariants. Since nothing is cached, a changed client needs only signals to make the bindings
 * read again, and each getter has a fallback for when there is no model.
 */
#include "charts/HarnessUsageChartModel.h"

#include "charts/ChartValues.h"
#include "companion/HistorySelection.h"
#include "companion/PanelRows.h"
#include "companion/UsageCharts.h"
#include "companion/UsageReads.h"

void HarnessUsageChartModel::setClient(const QString& client) {
    if (client == client_)
        return;
    client_ = client;
    // Two signals are needed: `client` itself notifies by the first, while all the other
    // properties depend on the client and notify by the second.
    emit clientChanged();
    emit viewChanged();
}

bool HarnessUsageChartModel::available() const {
    return model() &&
           model()->charts().harnessChartAvailable(client_, model()->selection().historyRange());
}

HistoryRange HarnessUsageChartModel::range() const {
    return model() ? model()->selection().historyRange() : HistoryRange();
}

QString HarnessUsageChartModel::metric() const {
    return HistoryMetrics::rawValue(model() ? model()->selection().historyMetric()
                                            : HistoryMetric::cost);
}

// Gives an empty history both without a model and when the companion has none for this client and
// range; `loaded` tells that apart from a real but empty one.
UsageHistory HarnessUsageChartModel::history() const {
    if (!model())
        return {};
    return model()
        ->charts()
        .harnessHistory(client_, model()->selection().historyRange())
        .value_or(UsageHistory());
}

// Makes the same lookup as `history`, so the two must keep the same client and range to agree.
bool HarnessUsageChartModel::loaded() const {
    return model() && model()
                          ->charts()
                          .harnessHistory(client_, model()->selection().historyRange())
                          .has_value();
}

bool HarnessUsageChartModel::failed() const {
    return model() && model()->rows().harnessCardError(client_).has_value();
}

void HarnessUsageChartModel::retry() {
    if (model())
        model()->usage().loadHarnessUsage(client_, model()->selection().historyRange());
}
