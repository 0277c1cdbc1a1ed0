#include "menu/models/ModelPickerPreparation.h"

#include "companion/Companion.h"
#include "menu/models/ModelPicker.h"

#include <QTimer>

ModelPickerPreparation::ModelPickerPreparation(Companion& companion, QObject* parent)
    : QObject(parent), companion_(&companion) {
    connect(&companion.modelCatalogs(), &ModelCatalogs::changed, this,
            [this](ModelCatalogs::Field field) {
                if (field == ModelCatalogs::Field::modelChoices)
                    schedule();
            });
    connect(&companion.harnessActions(), &HarnessActions::changed, this,
            [this](HarnessActions::Field field) {
                if (field == HarnessActions::Field::harnesses)
                    schedule();
            });
    connect(&companion.workloads(), &Workloads::changed, this, [this](Workloads::Field field) {
        if (field == Workloads::Field::strategySets)
            schedule();
    });
    schedule();
}

// After the arrival that asked for it has been handled; several arrivals make one pass.
void ModelPickerPreparation::schedule() {
    if (scheduled_)
        return;
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        scheduled_ = false;
        prepare();
    });
}

void ModelPickerPreparation::prepare() {
    if (!companion_)
        return;
    const ModelSort sort = ModelPicker::storedSort();
    for (const auto& [client, catalog] : companion_->modelCatalogs().modelChoices())
        if (const auto offer = ModelPicker::offer(*companion_, client))
            (void)offer->catalog->parts(QString(), sort);
}
