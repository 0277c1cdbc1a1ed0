#pragma once

#include "companion/ChartData.h"
#include "companion/UsageMemos.h"
#include "usage/AISpend.h"
#include "usage/BudgetPace.h"
#include "usage/HistoryMetric.h"
#include "usage/HistoryRange.h"
#include "usage/UsageGrouping.h"
#include "usage/UsageHistory.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class SpendReads;
class UsageReads;
struct ReadScope;

// What the usage section shows of the usage and spend reads: the header's figures and staleness,
// the spend limits and budget pace, the history chart of a range in the grouping in effect, and
// the product and harness charts. What it computes is kept until a value it was computed from is
// announced again; changed() says that anything it answers may have changed. Main thread only.
class UsageCharts : public QObject {
    Q_OBJECT

public:
    using Key = std::int64_t; // HistoryRange::key
    enum class Field { charts };
    Q_ENUM(Field)

    UsageCharts(const ReadScope& scope, const UsageReads& usage, const SpendReads& spend,
                QObject* parent = nullptr);

    // A value of the model was announced.
    void follow() { emit changed(Field::charts); }

    // ===== The header and the budget

    std::optional<double> totalSpend(const HistoryRange& range);
    std::optional<double> totalTokens(const HistoryRange& range);
    // Shows usage or spend put back from an older day's cache.
    bool headerStale(const HistoryRange& range) const;
    // The spend sources outside the service in the range.
    std::vector<AISpend::Source> outsideCorvane(const HistoryRange& range);
    // outsideCorvane(range) without copying: the memo entry it fills.
    const std::vector<AISpend::Source>& outsideSources(const HistoryRange& range);
    // The spend-limit rules (usage/SpendLimits) over the reads.
    double pendingCorvaneSync(const HistoryRange& range) const;
    double effectiveLimitPendingSync() const;
    std::optional<AISpend::Progress> effectiveLimit() const;
    std::optional<BudgetPace> budgetPace(const HistoryRange& range);
    std::vector<std::optional<double>> budgetAllowances(const HistoryRange& range,
                                                        const std::vector<QString>& dates);

    // ===== The history chart

    std::optional<UsageHistory> history(const HistoryRange& range);
    // The account chart's groups of the range shown.
    std::vector<UsageHistory::Group> chartGroups();
    bool showsGrouping(const UsageGrouping& grouping, const HistoryRange& range);
    std::vector<UsageGrouping> groupings(const HistoryRange& range);
    UsageGrouping chartGrouping(const HistoryRange& range);
    HistoryMetric chartMetric(const HistoryRange& range);
    ChartData chartData(const HistoryRange& range);

    // ===== The product and harness charts

    bool productModelsPending(const QString& sourceID, const HistoryRange& range);
    bool productChartFailed(const HistoryRange& range);
    std::optional<UsageHistory> productHistory(const QString& sourceID, const QString& name,
                                               const HistoryRange& range);
    bool productChartAvailable(const AISpend::Source& source, const HistoryRange& range);
    std::optional<UsageHistory> harnessHistory(const QString& harness, const HistoryRange& range);
    bool harnessChartAvailable(const QString& harness, const HistoryRange& range);

signals:
    void changed(UsageCharts::Field field);

private:
    friend struct CompanionTestAccess;
    friend struct CompanionUsageTestAccess;
    QString paceKey(const HistoryRange& range) const;

    const ReadScope& scope_;
    const UsageReads& usage_;
    const SpendReads& spend_;
    UsageMemos memos_;
};
