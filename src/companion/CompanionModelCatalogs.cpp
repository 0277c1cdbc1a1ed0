/*
 * Builds the model catalogs with callbacks that look up the harnesses and the account when called,
 * not when built. The guarded pointer lets them answer with nothing once the companion is gone.
 */
#include "companion/Companion.h"

#include <QPointer>

// The harnesses' model catalogs, their loads sharing the model's CLI search and account.

void Companion::makeModelCatalogs() {
    QPointer<Companion> self(this);
    ModelCatalogs::Services s;
    shareWithEngine(s);
    s.harnesses = [self] {
        return self ? self->displayHarnesses() : std::vector<Harness>{};
    };
    s.account = [self]() -> std::optional<QString> {
        return self ? self->scope_.user() : std::nullopt;
    };
    s.clock = services_.clock;
    modelCatalogs_ = std::make_unique<ModelCatalogs>(std::move(s));
}

void Companion::prefetchModelCatalogs() {
    // Neither a quitting nor a disconnected companion starts new loads.
    if (quitting_ || !scope_.connected())
        return;
    modelCatalogs_->prefetchModelCatalogs();
}
