/*
 * Connects a view to its editor model: setting a different model subscribes to its draft and
 * companion changes, then refreshes once so that the view does not wait for the first change.
 */
#include "workload/EditorViewModel.h"

#include "workload/WorkloadEditorModel.h"

WorkloadEditorModel* EditorViewModel::model() const {
    return model_;
}

void EditorViewModel::setModel(WorkloadEditorModel* model) {
    if (!model_.set(model))
        return;
    model_.on(&WorkloadEditorModel::draftChanged, [this] { follow(); });
    model_.on(&WorkloadEditorModel::companionChanged, [this] { follow(); });
    follow();
    emit changed();
}
