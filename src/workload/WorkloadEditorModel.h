#pragma once

#include "cli/ModelChoice.h"
#include "cli/WorkloadDetail.h"
#include "cli/WorkloadDraft.h"
#include "companion/CompanionWatch.h"
#include "graphics/StrategyLoop.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <functional>
#include <optional>
#include <vector>

class Companion;
class ModelCatalogs;
class WorkloadReads;
class Workloads;

// One open workload editor: the draft of a new workload or of one existing workload of a
// harness, what the editor's views derive from it and the companion's catalogs, the defaults of
// a new workload as the catalogs arrive, whether it may be saved, and the save. It asks its
// window to close after a save and as soon as the signed-in account changes. Main thread only.
class WorkloadEditorModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its window")
    Q_PROPERTY(QString client READ client CONSTANT)
    Q_PROPERTY(
        double contentHeight READ contentHeight WRITE setContentHeight NOTIFY contentHeightChanged)
    Q_PROPERTY(
        double fieldsHeight READ fieldsHeight WRITE setFieldsHeight NOTIFY fieldsHeightChanged)
    Q_PROPERTY(double fieldsWanted READ fieldsWanted WRITE setFieldsWanted)
    // Other windows wholly cover the editor's: its animations rest.
    Q_PROPERTY(bool covered READ covered NOTIFY coveredChanged)
    // The screen is too short for the page whole: it closes its margins and leaves out its
    // illustration, so the fields keep their room.
    Q_PROPERTY(bool compact READ compact NOTIFY compactChanged)

public:
    WorkloadEditorModel(Companion& companion, QString client, std::optional<WorkloadDetail> editing,
                        QObject* parent = nullptr);

    // What the editor's views read of the central model: the workload lists, details and
    // options, their reads, and the model catalogs.
    Workloads& workloads() const;
    WorkloadReads& workloadReads() const;
    ModelCatalogs& modelCatalogs() const;
    const QString& client() const { return client_; }
    const std::optional<WorkloadDetail>& editing() const { return editing_; }

    const WorkloadDraft& draft() const { return draft_; }
    // Every assignment runs the draft's observer (strategy, then capable model).
    void setDraft(WorkloadDraft draft);
    // One assignment of a changed copy of the draft.
    template <typename Change> void changeDraft(Change&& change) {
        WorkloadDraft changed = draft_;
        std::forward<Change>(change)(changed);
        setDraft(std::move(changed));
    }

    // The page's measured height and the height the window gives the fields area.
    double contentHeight() const { return contentHeight_; }
    void setContentHeight(double height);
    double fieldsHeight() const { return fieldsHeight_; }
    void setFieldsHeight(double height);
    // What the fields would take unscrolled; a move of more than 0.5 calls fieldsWantedChanged.
    double fieldsWanted() const { return fieldsWanted_; }
    void setFieldsWanted(double height);
    std::function<void()> fieldsWantedChanged;
    bool covered() const { return covered_; }
    // Written by the window as the X server reports it.
    void setCovered(bool covered);
    bool compact() const { return compact_; }
    // Written by the window from the room its screen leaves.
    void setCompact(bool compact);
    // Closes the editor's window; set by its controller.
    std::function<void()> close;

    // The harness's models for the fallback list and the classifier, without the models that
    // select workloads.
    std::vector<ModelChoice> choices() const;
    std::vector<ModelChoice> capableChoices() const;
    std::vector<ModelChoice> efficientChoices() const;
    // The efficient model, or the one shown while none is chosen.
    QString efficientID() const;
    QString harnessName() const;
    // Where this editor's save errors land in the workload errors.
    QString errorKey() const;
    bool canSave() const;
    QString summary() const;
    QString modelName(const QString& id) const;
    // What the routing diagram shows for the draft: its strategy, models and pattern.
    RouteFocus focus() const;

    // Saves the draft through the companion, or closes when the account is not the one the
    // editor opened under.
    Q_INVOKABLE void save();
    // The draft as the last save sent it; a save's error belongs to that draft only.
    const std::optional<WorkloadDraft>& sent() const { return sent_; }

    static inline const QString unchosenEfficient = QStringLiteral("gpt-5.6-luna");
    // The first model whose id is (or ends in ":" and) one of the names, tried in order; else
    // the first that is not a cyber model.
    static std::optional<QString> preferred(const QStringList& names,
                                            const std::vector<ModelChoice>& models);

signals:
    void draftChanged();
    // The catalogs, workloads, harnesses or account announced something; once per turn of the
    // event loop.
    void companionChanged();
    void contentHeightChanged();
    void fieldsHeightChanged();
    void coveredChanged();
    void compactChanged();

private:
    void strategyChanged();
    void capableChanged();
    void applyDefaults();
    void seedClassifier();
    bool classifierReady() const;
    void follow();
    void companionTurn();
    void accountTurn();

    CompanionWatch watch_{this};
    const QString client_;
    const std::optional<WorkloadDetail> editing_;
    WorkloadDraft draft_;
    std::optional<WorkloadDraft> sent_;
    double contentHeight_ = 0;
    double fieldsHeight_ = 0;
    double fieldsWanted_ = 0;
    bool covered_ = false;
    bool compact_ = false;
    // While set, every change of the companion runs applyDefaults().
    bool catalog_ = false;
    // The identity the editor opened under, and the last one seen since.
    std::optional<QString> account_;
    std::optional<QString> seenAccount_;
    bool efficientFollows_ = false;
};
