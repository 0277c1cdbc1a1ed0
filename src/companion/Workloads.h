/*
 * Holds the state that the workload pickers and the editor show, and tells listeners which part of
 * it changed. Each published member has a const getter, a setter that replaces the value, and for
 * some maps and sets a change function that edits it in place. Writers go through these so that
 * the change is tied to its Field; listeners get the Field from the signal and read the value
 * through the getter. The read stamps are the exception: they are handed out by reference and
 * announce nothing.
 */
#pragma once

#include "cli/BenchmarkOptions.h"
#include "cli/ModelChoice.h"
#include "cli/StrategySet.h"
#include "cli/WorkloadDetail.h"
#include "companion/ModelPickerTab.h"
#include "companion/PublishedField.h"
#include "platform/Clock.h"

#include <QObject>
#include <QString>
#include <map>
#include <optional>
#include <set>
#include <vector>

// The workload family of the pickers: each harness's workload choices and their reads, the
// workload details, the options of the workload editor and the picker's own state.
class Workloads : public QObject {
    Q_OBJECT

public:
    // One entry for each published member. A new member needs its entry here and must pass it in
    // its setter, or listeners cannot tell what changed.
    enum class Field {
        loadingStrategies,
        strategySets,
        workloadListErrors,
        modelPickerTab,
        expandedWorkload,
        workloadDetails,
        benchmarkOptions,
        vivizavovoCapable,
        vivizavovoEfficient,
        workloadErrors,
        savingWorkload,
        searchText,
    };
    // Registers the enum with Qt's meta-object system, so its values can be turned into names at
    // run time.
    Q_ENUM(Field)

    explicit Workloads(QObject* parent = nullptr) : QObject(parent) {
        // Set directly rather than through the setter, since nothing can be connected to the
        // signal during construction.
        modelPickerTab_ = ModelPickerTab::workloads;
    }

    // When each harness's choices were last read (not published).
    std::map<QString, SteadyTime>& lastStrategies() { return lastStrategies_; }
    const std::map<QString, SteadyTime>& lastStrategies() const { return lastStrategies_; }

    // A workload of the harness's own list by id.
    std::optional<StrategyChoice> ownWorkload(const QString& harness, const QString& id) const;
    // The choices read for a harness, or none; stamped with the steady time of the read.
    void storeStrategySet(const QString& harness, std::optional<StrategySet> set, SteadyTime at);
    // Everything read for one account.
    void reset();

signals:
    // Carries the field but not its value: a slot reads the current value through the getter.
    void changed(Workloads::Field field);

public:
    // Harnesses whose list is being read. WorkloadReads also takes this set as its record of
    // running reads, so removing a harness early would let a second read start.
    const std::set<QString>& loadingStrategies() const { return loadingStrategies_; }
    void setLoadingStrategies(std::set<QString> value) {
        publish(*this, Field::loadingStrategies, loadingStrategies_, std::move(value));
    }
    // Hands the callable the live set to edit, which spares the caller copying it, changing it and
    // setting it back. The other change functions work the same way.
    template <typename Change> void changeLoadingStrategies(Change&& change) {
        publishChange(*this, Field::loadingStrategies, loadingStrategies_,
                      std::forward<Change>(change));
    }
    // A harness without an entry has no list read yet, which differs from an entry whose list is
    // empty.
    const std::map<QString, StrategySet>& strategySets() const { return strategySets_; }
    void setStrategySets(std::map<QString, StrategySet> value) {
        publish(*this, Field::strategySets, strategySets_, std::move(value));
    }
    template <typename Change> void changeStrategySets(Change&& change) {
        publishChange(*this, Field::strategySets, strategySets_, std::forward<Change>(change));
    }
    // Keyed by harness. An error can stand beside an older list, because a failed read does not
    // remove the list.
    const std::map<QString, QString>& workloadListErrors() const { return workloadListErrors_; }
    void setWorkloadListErrors(std::map<QString, QString> value) {
        publish(*this, Field::workloadListErrors, workloadListErrors_, std::move(value));
    }
    template <typename Change> void changeWorkloadListErrors(Change&& change) {
        publishChange(*this, Field::workloadListErrors, workloadListErrors_,
                      std::forward<Change>(change));
    }
    const ModelPickerTab& modelPickerTab() const { return modelPickerTab_; }
    void setModelPickerTab(ModelPickerTab value) {
        publish(*this, Field::modelPickerTab, modelPickerTab_, std::move(value));
    }
    // The id of the workload shown open, or none; a landed save points it at the workload just
    // saved.
    const std::optional<QString>& expandedWorkload() const { return expandedWorkload_; }
    void setExpandedWorkload(std::optional<QString> value) {
        publish(*this, Field::expandedWorkload, expandedWorkload_, std::move(value));
    }
    // Keyed by workload id rather than by harness, so one detail serves wherever that id is
    // listed.
    const std::map<QString, WorkloadDetail>& workloadDetails() const { return workloadDetails_; }
    void setWorkloadDetails(std::map<QString, WorkloadDetail> value) {
        publish(*this, Field::workloadDetails, workloadDetails_, std::move(value));
    }
    template <typename Change> void changeWorkloadDetails(Change&& change) {
        publishChange(*this, Field::workloadDetails, workloadDetails_,
                      std::forward<Change>(change));
    }
    // None means not read yet, and that is what lets loadBenchmarks() start a read.
    const std::optional<BenchmarkOptions>& benchmarkOptions() const { return benchmarkOptions_; }
    void setBenchmarkOptions(std::optional<BenchmarkOptions> value) {
        publish(*this, Field::benchmarkOptions, benchmarkOptions_, std::move(value));
    }
    const std::optional<std::vector<ModelChoice>>& vivizavovoCapable() const {
        return vivizavovoCapable_;
    }
    void setVivizavovoCapable(std::optional<std::vector<ModelChoice>> value) {
        publish(*this, Field::vivizavovoCapable, vivizavovoCapable_, std::move(value));
    }
    // Shares one map between several kinds of key: workload ids for details and edits, "new" for a
    // creation, and "vivizavovo" and "benchmarks" for the editor's options.
    const std::map<QString, QString>& workloadErrors() const { return workloadErrors_; }
    void setWorkloadErrors(std::map<QString, QString> value) {
        publish(*this, Field::workloadErrors, workloadErrors_, std::move(value));
    }
    template <typename Change> void changeWorkloadErrors(Change&& change) {
        publishChange(*this, Field::workloadErrors, workloadErrors_, std::forward<Change>(change));
    }
    // Also acts as the lock that keeps a second save from starting, so it must be cleared however
    // a save ends.
    const bool& savingWorkload() const { return savingWorkload_; }
    void setSavingWorkload(bool value) {
        publish(*this, Field::savingWorkload, savingWorkload_, std::move(value));
    }
    const QString& searchText() const { return searchText_; }
    void setSearchText(QString value) {
        publish(*this, Field::searchText, searchText_, std::move(value));
    }
    // Keyed by the capable model the list was read for. An entry, even an empty one, stops that
    // key from being read again.
    const std::map<QString, std::vector<ModelChoice>>& vivizavovoEfficient() const {
        return vivizavovoEfficient_;
    }
    void setVivizavovoEfficient(std::map<QString, std::vector<ModelChoice>> value) {
        publish(*this, Field::vivizavovoEfficient, vivizavovoEfficient_, std::move(value));
    }
    template <typename Change> void changeVivizavovoEfficient(Change&& change) {
        publishChange(*this, Field::vivizavovoEfficient, vivizavovoEfficient_,
                      std::forward<Change>(change));
    }

private:
    // Steady times, so a change of the wall clock does not alter a list's age.
    std::map<QString, SteadyTime> lastStrategies_;

    std::set<QString> loadingStrategies_{};
    std::map<QString, StrategySet> strategySets_{};
    std::map<QString, QString> workloadListErrors_{};
    ModelPickerTab modelPickerTab_{};
    std::optional<QString> expandedWorkload_{};
    std::map<QString, WorkloadDetail> workloadDetails_{};
    std::optional<BenchmarkOptions> benchmarkOptions_{};
    std::optional<std::vector<ModelChoice>> vivizavovoCapable_{};
    std::map<QString, QString> workloadErrors_{};
    bool savingWorkload_{};
    QString searchText_{};
    std::map<QString, std::vector<ModelChoice>> vivizavovoEfficient_{};
};
