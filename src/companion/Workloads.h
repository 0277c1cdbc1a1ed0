#pragma once

#include "cli/BenchmarkOptions.h"
#include "cli/ModelChoice.h"
#include "cli/StrategySet.h"
#include "cli/WorkloadDetail.h"
#include "companion/ModelPickerTab.h"
#include "companion/PublishedField.h"

#include <QDateTime>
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
    Q_ENUM(Field)

    explicit Workloads(QObject* parent = nullptr) : QObject(parent) {
        modelPickerTab_ = ModelPickerTab::workloads;
    }

    // When each harness's choices were last read (not published).
    std::map<QString, QDateTime>& lastStrategies() { return lastStrategies_; }
    const std::map<QString, QDateTime>& lastStrategies() const { return lastStrategies_; }

    // A workload of the harness's own list by id.
    std::optional<StrategyChoice> ownWorkload(const QString& harness, const QString& id) const;
    // The choices read for a harness, or none; stamped with the time of the read.
    void storeStrategySet(const QString& harness, std::optional<StrategySet> set,
                          const QDateTime& at);
    // Everything read for one account.
    void reset();

signals:
    void changed(Workloads::Field field);

    CORVANE_FIELD(std::set<QString>, loadingStrategies, LoadingStrategies)
    CORVANE_FIELD(std::map<QString CORVANE_COMMA StrategySet>, strategySets, StrategySets)
    CORVANE_FIELD(std::map<QString CORVANE_COMMA QString>, workloadListErrors, WorkloadListErrors)
    CORVANE_FIELD(ModelPickerTab, modelPickerTab, ModelPickerTab)
    CORVANE_FIELD(std::optional<QString>, expandedWorkload, ExpandedWorkload)
    CORVANE_FIELD(std::map<QString CORVANE_COMMA WorkloadDetail>, workloadDetails, WorkloadDetails)
    CORVANE_FIELD(std::optional<BenchmarkOptions>, benchmarkOptions, BenchmarkOptions)
    CORVANE_FIELD(std::optional<std::vector<ModelChoice>>, vivizavovoCapable, VivizavovoCapable)
    CORVANE_FIELD(std::map<QString CORVANE_COMMA std::vector<ModelChoice>>, vivizavovoEfficient,
                  VivizavovoEfficient)
    CORVANE_FIELD(std::map<QString CORVANE_COMMA QString>, workloadErrors, WorkloadErrors)
    CORVANE_FIELD(bool, savingWorkload, SavingWorkload)
    CORVANE_FIELD(QString, searchText, SearchText)

private:
    std::map<QString, QDateTime> lastStrategies_;
};
