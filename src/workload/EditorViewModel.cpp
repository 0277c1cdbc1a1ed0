#include "workload/EditorViewModel.h"

#include "workload/WorkloadEditorModel.h"

WorkloadEditorModel* EditorViewModel::model() const {
    return model_;
}

void EditorViewModel::setModel(WorkloadEditorModel* model) {
    if (model == model_)
        return;
    if (model_)
        disconnect(model_, nullptr, this, nullptr);
    model_ = model;
    if (model_) {
        connect(model_, &WorkloadEditorModel::draftChanged, this, [this] { follow(); });
        connect(model_, &WorkloadEditorModel::companionChanged, this, [this] { follow(); });
    }
    follow();
    emit changed();
}
