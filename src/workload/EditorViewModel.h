#pragma once

#include "ui/Follow.h"

#include <QObject>

class WorkloadEditorModel;
Q_MOC_INCLUDE("workload/WorkloadEditorModel.h")

// The view model of one of the editor's views: it reads the editor model its view gives it, and
// follows every change of the draft and of what the model reads of the companion.
class EditorViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(WorkloadEditorModel* model READ model WRITE setModel NOTIFY changed)

public:
    using QObject::QObject;

    WorkloadEditorModel* model() const;
    void setModel(WorkloadEditorModel* model);

signals:
    void changed();

protected:
    // On each change of the draft or the companion; by default every value may have moved.
    virtual void follow() { emit changed(); }

    Follow<WorkloadEditorModel> model_{this};
};
