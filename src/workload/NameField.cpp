/*
 * Ties the name input to the editor model's draft: typing writes the draft's slug, and while an
 * existing workload is edited its own name shows through fixedName(). Without a model the getters
 * return empty values and the writes do nothing.
 */
#include "workload/NameField.h"

#include "cli/WorkloadDraft.h"
#include "workload/WorkloadEditorModel.h"

QString NameField::hint(const QString& typed) {
    const QString slug = WorkloadDraft::slugFrom(typed);
    return slug == typed ? QString() : slug;
}

bool NameField::creating() const {
    return model_ && !model_->editing();
}

QString NameField::text() const {
    return model_ ? model_->draft().slug : QString();
}

// An unchanged text is dropped here, since assigning the draft runs its observer even when nothing
// differs.
void NameField::setText(const QString& text) {
    if (model_ && text != model_->draft().slug)
        model_->changeDraft([&](WorkloadDraft& d) { d.slug = text; });
}

QString NameField::fixedName() const {
    return model_ && model_->editing() ? model_->editing()->name : QString();
}

void NameField::submit() {
    if (creating())
        model_->save();
}
