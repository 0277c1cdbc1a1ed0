#pragma once

#include "cli/Harness.h"
#include "platform/ValueOrError.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <set>
#include <vector>

class CLIWorker;
class CompanionTelemetry;
class HarnessActions;
class HistoryReads;
class ModelCatalogs;
class RefreshLoop;
class SpendReads;
class UsageReads;
class WorkloadReads;
class Workloads;
struct AccountStatus;
struct ReadScope;
struct SnapshotLine;
struct Usage;

// What a refresh reads and where it lands: the streamed snapshot (one CLI run whose lines are
// applied as they arrive and, after a complete full refresh of a connected account, kept as the
// day's cache), the separate reads of a CLI without it, each line or result written into the
// sub-models, an account forgotten and the day boundary. It publishes nothing of its own; the
// loop that decides when (RefreshLoop) is wired to it by the model. Main thread only.
class RefreshReads : public QObject {
public:
    using Key = std::int64_t; // HistoryRange::key

    struct Services {
        const ReadScope* scope = nullptr;
        UsageReads* usage = nullptr;
        SpendReads* spend = nullptr;
        Workloads* workloads = nullptr;
        WorkloadReads* workloadReads = nullptr;
        ModelCatalogs* catalogs = nullptr;
        HarnessActions* actions = nullptr;
        RefreshLoop* refreshLoop = nullptr;
        HistoryReads* history = nullptr;
        CompanionTelemetry* telemetry = nullptr;
        // The app's state folder, where the day's snapshot and spend are kept.
        QString directory;
        // The harnesses shown: installed or connected.
        std::function<std::vector<Harness>()> harnesses;
        std::function<void()> prefetchCatalogs;
    };

    explicit RefreshReads(Services services);
    ~RefreshReads() override;

    // The snapshot of a full refresh (no windows) or of the windows given; throws how it failed.
    QCoro::Task<void> streamSnapshot(int captured, std::shared_ptr<CLIWorker> worker,
                                     std::optional<std::set<Key>> windows);
    // Status, harness list and today's usage as separate runs; true where the CLI is outdated.
    QCoro::Task<bool> separateReads(int captured, std::vector<std::shared_ptr<CLIWorker>> workers);
    // One snapshot line, streamed or from the day's cache; false where it was not applied.
    bool apply(const SnapshotLine& line, bool cached);
    // Clears the day's reads once the day (or the account) the usage belongs to has changed.
    void rollOverDay();
    // The signed-in user and the start of their day.
    QString dayKey() const;
    // Forgets the day's snapshot and spend kept on disk: the account signed out or lapsed.
    void dropDayCaches();

private:
    void applyStatus(const AccountStatus& status);
    bool applyUsage(const ValueOrError<Usage>& outcome);
    void clearAccountData();
    std::vector<Harness> withDesktop(std::vector<Harness> list) const;

    Services services_;
};
