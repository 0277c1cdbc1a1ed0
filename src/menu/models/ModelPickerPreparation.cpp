#include "menu/models/ModelPickerPreparation.h"

#include "companion/ModelCatalogs.h"
#include "menu/models/ModelPicker.h"

#include <QTimer>

ModelPickerPreparation::ModelPickerPreparation(Companion& companion, QObject* parent)
    : QObject(parent) {
    // A pass over an unchanged catalog finds its rows kept.
    connect(&watch_, &CompanionWatch::changed, this, &ModelPickerPreparation::prepare);
    watch_.watch(&companion);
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
    if (!watch_.companion())
        return;
    const ModelSort sort = ModelPicker::storedSort();
    for (const auto& [client, catalog] : watch_.modelCatalogs().modelChoices())
        if (const auto offer = ModelPicker::offer(watch_, client))
            (void)offer->catalog->parts(QString(), sort);
}
