#pragma once

#include "cli/Harness.h"
#include "platform/ValueOrError.h"
#include "usage/Usage.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <set>
#include <vector>

class CLIWorker;
class CompanionTelemetry;
class HarnessActions;
class ModelCatalogs;
class RefreshLoop;
class SpendReads;
class UsageReads;
class WorkloadReads;
class Workloads;
struct AccountStatus;
struct ReadScope;
struct SnapshotLine;

// What a refresh reads and where it lands: the streamed snapshot (one CLI run whose lines are
// applied as they arrive and, after a complete full refresh of a connected account, kept as the
// day's cache), the separate reads of a CLI without it, each line or result written into the
// sub-models, an account forgotten and the day boundary. It publishes nothing of its own but
// announces what the history's reads follow. It reads whenever the loop that decides when
// (RefreshLoop) says a refresh is due, and tells the loop how each read went. Main thread only.
class RefreshReads : public QObject {
    Q_OBJECT

public:
    using Key = std::int64_t; // HistoryRange::key

    // The day's snapshot and spend are kept in directory, the app's state folder.
    RefreshReads(const ReadScope& scope, UsageReads& usage, SpendReads& spend, Workloads& workloads,
                 WorkloadReads& workloadReads, ModelCatalogs& catalogs, HarnessActions& actions,
                 RefreshLoop& refreshLoop, CompanionTelemetry& telemetry, QString directory);
    ~RefreshReads() override;

    // The snapshot of a full refresh (no windows) or of the windows given; throws how it failed.
    QCoro::Task<void> streamSnapshot(int captured, std::shared_ptr<CLIWorker> worker,
                                     std::optional<std::set<Key>> windows);
    // Status, harness list and today's usage as separate runs; true where the CLI is outdated.
    QCoro::Task<bool> separateReads(int captured, std::vector<std::shared_ptr<CLIWorker>> workers);
    // One snapshot line, streamed or from the day's cache; false where it was not applied. A
    // stream's line comes with the workload saves landed as it began (cached: none).
    bool apply(const SnapshotLine& line, bool cached, std::uint64_t workloadSaves = 0);
    // Clears the day's reads once the day (or the account) the usage belongs to has changed.
    void rollOverDay();
    // The signed-in user and the start of their day.
    QString dayKey() const;
    // Forgets the day's snapshot and spend kept on disk: the account signed out or lapsed.
    void dropDayCaches();
    // The agents' reads beside the usage: their workload lists and model catalogs.
    void loadAgentReads();

signals:
    // What a full streamed refresh reads beside its snapshot starts with it (and the rest
    // follows once it landed); the probe's month and week decide the first range to show.
    void snapshotStarting();
    void snapshotLanded();
    void defaultRangeRead(const std::optional<Usage>& month, const std::optional<Usage>& week);
    // Today's usage of the separate reads landed: what a refresh reads beside it is due.
    void todayRead();

private:
    // The refresh the loop announced: the snapshot, or the separate reads of a CLI without it.
    QCoro::Task<void> refresh(int captured, std::vector<std::shared_ptr<CLIWorker>> workers);

    // The steps of a snapshot run: what it asks for, the loading marks it sets and ends, each
    // line taken as it comes, and how the run ends.
    struct SnapshotPlan;
    struct SnapshotProgress;
    SnapshotPlan planSnapshot(const std::optional<std::set<Key>>& windows) const;
    QStringList snapshotCommand(const SnapshotPlan& plan) const;
    void startLoading(const SnapshotPlan& plan);
    void endLoading(const SnapshotPlan& plan);
    void take(const std::optional<SnapshotLine>& line, int captured, const SnapshotPlan& plan,
              SnapshotProgress& progress);
    void readProbe(const SnapshotLine& line, const SnapshotPlan& plan,
                   SnapshotProgress& progress) const;
    void noteArrival(const SnapshotLine& line, SnapshotProgress& progress);
    void failSnapshot(const std::exception_ptr& error, const SnapshotPlan& plan,
                      const SnapshotProgress& progress);
    void land(const SnapshotPlan& plan, const SnapshotProgress& progress);
    void readUncarried(const SnapshotPlan& plan, const SnapshotProgress& progress);
    void applyStatus(const AccountStatus& status);
    bool applyUsage(const ValueOrError<Usage>& outcome);
    void clearAccountData();
    std::vector<Harness> withDesktop(std::vector<Harness> list) const;

    const ReadScope& scope_;
    UsageReads& usage_;
    SpendReads& spend_;
    Workloads& workloads_;
    WorkloadReads& workloadReads_;
    ModelCatalogs& catalogs_;
    HarnessActions& actions_;
    RefreshLoop& refreshLoop_;
    CompanionTelemetry& telemetry_;
    const QString directory_;
};
