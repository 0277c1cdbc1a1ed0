#include "companion/Companion.h"

#include <QPointer>

// The harnesses' model catalogs live in ModelCatalogs; the model publishes what it changes and
// shares its picker errors with it.

ModelCatalogs& Companion::modelCatalogs() {
    if (modelCatalogs_)
        return *modelCatalogs_;
    QPointer<Companion> self(this);
    ModelCatalogs::Services s;
    shareWithEngine(s);
    s.harnesses = [self] {
        return self ? self->displayHarnesses() : std::vector<Harness>{};
    };
    s.account = [self]() -> std::optional<QString> {
        return self ? self->signedInUser() : std::nullopt;
    };
    s.pickerError = [self](const QString& harness, std::optional<QString> text) {
        if (!self || (!text && !self->pickerErrors_.count(harness)))
            return;
        self->update(Field::pickerErrors, self->pickerErrors_, [&](auto& map) {
            if (text)
                map.insert_or_assign(harness, *text);
            else
                map.erase(harness);
        });
    };
    s.clock = services_.clock;
    modelCatalogs_ = std::make_unique<ModelCatalogs>(std::move(s));
    connect(modelCatalogs_.get(), &ModelCatalogs::changed, this, [this](ModelCatalogs::Field f) {
        if (f == ModelCatalogs::Field::modelChoices)
            publish(Field::modelChoices, modelChoices_, modelCatalogs_->modelChoices());
        else if (f == ModelCatalogs::Field::loadingModels)
            publish(Field::loadingModels, loadingModels_, modelCatalogs_->loadingModels());
    });
    return *modelCatalogs_;
}

void Companion::loadModels(const QString& harness, bool force) {
    if (isPreview_)
        return;
    modelCatalogs().loadModels(harness, force);
}

void Companion::prefetchModelCatalogs() {
    if (isPreview_ || quitting_ || !isConnected())
        return;
    modelCatalogs().prefetchModelCatalogs();
}
