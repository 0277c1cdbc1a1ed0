/*
 * Reads and writes the name straight through the editor model's draft and keeps no copy, so a
 * draft changed elsewhere shows up here. Without a model it reads as empty and ignores input.
 */
#include "workload/NameFieldModel.h"

#include "cli/WorkloadDraft.h"
#include "workload/WorkloadEditorModel.h"

QString NameFieldModel::hint(const QString& typed) {
    const QString slug = WorkloadDraft::slugFrom(typed);
    return slug == typed ? QString() : slug;
}

bool NameFieldModel::creating() const {
    return model_ && !model_->editing();
}

QString NameFieldModel::text() const {
    return model_ ? model_->draft().slug : QString();
}

// The text enters the draft as typed, not slugged; hint() derives the slug separately, so typing
// isn't rewritten.
void NameFieldModel::setText(const QString& text) {
    if (model_ && text != model_->draft().slug)
        model_->changeDraft([&](WorkloadDraft& d) { d.slug = text; });
}

QString NameFieldModel::fixedName() const {
    return model_ && model_->editing() ? model_->editing()->name : QString();
}

void NameFieldModel::submit() {
    if (creating())
        model_->save();
}
