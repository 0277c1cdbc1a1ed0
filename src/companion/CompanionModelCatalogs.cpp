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
        return self ? self->signedInUser() : std::nullopt;
    };
    s.clock = services_.clock;
    modelCatalogs_ = std::make_unique<ModelCatalogs>(std::move(s));
}

void Companion::prefetchModelCatalogs() {
    if (quitting_ || !isConnected())
        return;
    modelCatalogs_->prefetchModelCatalogs();
}
