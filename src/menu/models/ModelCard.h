#pragma once

#include "menu/models/ModelPicker.h"
#include "menu/models/WorkloadPicker.h"

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

class Companion;
Q_MOC_INCLUDE("companion/Companion.h")

// An agent's model card: the search shared by its two tabs, the tab shown (shared by every
// agent's card), and Return handed to the tab shown.
class ModelCard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Companion* companion READ companion WRITE setCompanion NOTIFY changed)
    Q_PROPERTY(QString client READ client WRITE setClient NOTIFY changed)
    Q_PROPERTY(ModelPicker* models READ models CONSTANT)
    Q_PROPERTY(WorkloadPicker* workloads READ workloads CONSTANT)
    // "workloads" or "models".
    Q_PROPERTY(QString tab READ tab NOTIFY changed)
    Q_PROPERTY(QString prompt READ prompt NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)

public:
    explicit ModelCard(QObject* parent = nullptr);

    Companion* companion() const;
    void setCompanion(Companion* companion);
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

signals:
    void changed();

private:
    ModelPicker models_{this};
    WorkloadPicker workloads_{this};
};
