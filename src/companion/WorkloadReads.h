#pragma once

#include "cli/Harness.h"
#include "cli/StrategyChoice.h"
#include "cli/StrategySet.h"
#include "cli/WorkloadDetail.h"
#include "cli/WorkloadDraft.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CompanionTelemetry;
struct CompanionHooks;
class HarnessActions;
class ModelCatalogs;
class Workloads;
struct ReadScope;
struct SnapshotLine;
template <typename Key> class KeyedRead;

// The reads and the save of the workloads: each harness's workload list, the workload details,
// the workload editor's options and its save, and the texts with which a harness row names what
// it uses. It publishes nothing of its own: what it reads lands in Workloads (and a picker's
// error in ModelCatalogs), which announce it. Main thread only.
class WorkloadReads : public QObject {
public:
    // A new workload's model becomes its harness's model in the actions; a landed detail is
    // shown with the panel's spring where the hooks animate (unset: at once).
    WorkloadReads(const ReadScope& scope, Workloads& workloads, ModelCatalogs& catalogs,
                  HarnessActions& actions, CompanionTelemetry& telemetry,
                  const CompanionHooks& hooks);
    ~WorkloadReads() override;

    // The harnesses whose routing is chosen through workloads.
    static bool choosesWorkloads(const QString& harness);

    // Reads a harness's workload choices; quiet keeps what is shown while it runs.
    void loadStrategies(const QString& harness, bool quiet);
    // The harness's list was read within the slow-data interval.
    bool fresh(const QString& harness) const;
    // Whether a connected harness that chooses workloads needs its list read again.
    bool due(const std::vector<Harness>& shown) const;
    // Reads the list of each connected harness that chooses workloads, quietly where it is due.
    void loadDue(const std::vector<Harness>& shown);
    // A streamed workload list or detail; false where the line is not one or does not decode,
    // or is a detail saved since its stream began (`began`: savesLanded() then; cached: 0).
    bool apply(const SnapshotLine& line, bool cached, std::uint64_t began = 0);
    // How many saves have landed; a read notes it as it begins.
    std::uint64_t savesLanded() const { return savesLanded_; }

    // The harness's own workload set, or another's unconfirmed (second: it is the harness's).
    std::optional<std::pair<StrategySet, bool>> workloadSet(const QString& harness) const;
    void loadWorkloadDetail(const StrategyChoice& choice, bool quiet = false);
    void loadVivizavovoModels(const std::optional<QString>& capable);
    void loadBenchmarks();
    // Creates or edits a workload; `saved` runs once its detail has landed.
    void saveWorkload(const QString& harness, const WorkloadDraft& draft,
                      const std::optional<WorkloadDetail>& editing,
                      std::function<void()> saved = {});

    QString modelName(const Harness& harness) const;
    QString modelHelp(const Harness& harness) const;
    std::optional<QString> routingName(const Harness& harness) const;

private:
    friend struct CompanionTestAccess;

    void prefetchWorkloadDetails(const StrategySet& set);
    // A read that began at `began` is older than the detail's last save: what the save wrote
    // stays.
    bool savedSince(const QString& id, std::uint64_t began) const;
    // The error text of a failed option or detail read.
    QString readFailure(const std::exception_ptr& error, const QString& outdated) const;

    const ReadScope& scope_;
    Workloads& workloads_;
    ModelCatalogs& catalogs_;
    HarnessActions& actions_;
    CompanionTelemetry& telemetry_;
    const CompanionHooks& hooks_;
    // The workload lists by harness; the editor's options and the workload details by reader.
    std::unique_ptr<KeyedRead<QString>> strategyReads_;
    std::unique_ptr<KeyedRead<QString>> optionReads_;
    // The saves landed so far, and the count at each workload's last save.
    std::uint64_t savesLanded_ = 0;
    std::map<QString, std::uint64_t> savedAt_;
    // The running detail reads by workload with the count they began at, and the detail reads
    // asked for while one begun before a save ran (quiet or not), to follow it.
    std::map<QString, std::uint64_t> detailsBegan_;
    std::map<QString, std::pair<StrategyChoice, bool>> detailsAgain_;
};
