#pragma once

#include "platform/Scheduler.h"
#include "usage/HistoryMetric.h"
#include "usage/HistoryRange.h"
#include "usage/Usage.h"
#include "usage/UsageGrouping.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <set>

class CLIWorker;
class CompanionTelemetry;
class PanelRows;
class PanelState;
class RefreshLoop;
class RefreshReads;
class SpendReads;
class UsageCharts;
class UsageReads;
struct ReadScope;

// The history's commands and the reads they start: choosing the range (and the first range to
// show), pre-loading a range while the pointer rests on it in the picker, reading a window that
// ends today through the streamed snapshot, the chart's grouping, metric, lines and retries, and
// the reads that accompany a refresh. It publishes nothing of its own: the choices land in the
// selection, the reads in the usage and the spend. Main thread only.
class HistoryReads : public QObject {
public:
    using Key = std::int64_t; // HistoryRange::key

    // It follows what the refresh reads announce: the reads beside a snapshot, the first range
    // to show and the day boundary it crosses first; the window that ends today is streamed
    // through the refresh's snapshot.
    HistoryReads(const ReadScope& scope, PanelState& panel, UsageReads& usage, SpendReads& spend,
                 UsageCharts& charts, PanelRows& rows, RefreshLoop& refreshLoop,
                 RefreshReads& refreshReads, CompanionTelemetry& telemetry, Scheduler& scheduler);
    ~HistoryReads() override;

    void openRangePicker();
    void selectRange(const HistoryRange& range);
    void prefetchRange(const HistoryRange& range);
    void selectGrouping(const UsageGrouping& grouping);
    void selectMetric(HistoryMetric metric);
    void openGroupBy();
    void toggleGroup(const QString& id);
    void retryChart();
    void retryProductChart(const HistoryRange& range, const QString& sourceID);

    // The week is shown first where the month's usage, probed with the refresh, says so.
    void decideDefaultRange(const std::optional<Usage>& month, const std::optional<Usage>& week);
    // What a refresh reads beside today's usage.
    void loadSideData();
    // What a streamed refresh reads beside its snapshot.
    void loadReadsBesideSnapshot(bool force);
    void loadGroupingReads(const HistoryRange& range, bool prefetch);
    // The preview's range, made from its sample.
    void loadPreviewRange(const HistoryRange& range);

private:
    void loadSpendSideData();
    void loadWindow(Key days);
    QCoro::Task<void> windowRead(Key days, int revision, std::shared_ptr<CLIWorker> worker);

    const ReadScope& scope_;
    PanelState& panel_;
    UsageReads& usage_;
    SpendReads& spend_;
    UsageCharts& charts_;
    PanelRows& rows_;
    RefreshLoop& refreshLoop_;
    RefreshReads& refreshReads_;
    CompanionTelemetry& telemetry_;
    Scheduler& scheduler_;
    // The range pre-loaded while the pointer rests on it in the picker; the range commands
    // start and cancel it.
    struct Prefetch {
        Key key = 0;
        Scheduler::Handle work;
    };
    std::optional<Prefetch> prefetch_;
};
