#pragma once

#include "menu/models/ModelPicker.h"
#include "menu/models/WorkloadPicker.h"

#include <QtQmlIntegration/qqmlintegration.h>

// An agent's model card: the search shared by its two tabs, the tab shown (shared by every
// agent's card), and Return handed to the tab shown.
class ModelCard : public CompanionViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString client READ client WRITE setClient NOTIFY viewChanged)
    Q_PROPERTY(ModelPicker* models READ models CONSTANT)
    Q_PROPERTY(WorkloadPicker* workloads READ workloads CONSTANT)
    // "workloads" or "models".
    Q_PROPERTY(QString tab READ tab NOTIFY viewChanged)
    Q_PROPERTY(QString prompt READ prompt NOTIFY viewChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY viewChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY viewChanged)

public:
    explicit ModelCard(QObject* parent = nullptr);

    void setCompanion(QObject* companion) override;
    QString client() const { return models_.client(); }
    void setClient(const QString& client);
    ModelPicker* models() { return &models_; }
    WorkloadPicker* workloads() { return &workloads_; }
    QString tab() const;
    QString prompt() const;
    bool loading() const;
    QString searchText() const { return models_.searchText(); }
    void setSearchText(const QString& text) { models_.setSearchText(text); }

    Q_INVOKABLE void chooseTab(const QString& tab);
    // "Create a workload": the workload editor for a new workload of this agent.
    Q_INVOKABLE void createWorkload();
    Q_INVOKABLE bool submit();

protected:
    // What it shows is read from the model and its two tabs when asked.
    void rebuild(const CompanionWatch*) override {}

private:
    ModelPicker models_{this};
    WorkloadPicker workloads_{this};
};
