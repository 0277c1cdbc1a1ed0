/*
 * Routes each model switch and each accepted change of the watched model into invalidate, which
 * rebuilds the subclass's view before it emits viewChanged, so listeners read the new view.
 */
#include "companion/CompanionViewModel.h"

const CompanionWatch* CompanionViewModel::model() const {
    return watch_.model();
}

CompanionViewModel::CompanionViewModel(QObject* parent) : QObject(parent) {
    connect(&watch_, &CompanionWatch::changed, this, [this](const CompanionChanges& changes) {
        if (announced(changes))
            invalidate();
    });
}

QObject* CompanionViewModel::companionObject() const {
    return watch_.companionObject();
}

Companion* CompanionViewModel::companion() const {
    return watch_.companion();
}

void CompanionViewModel::setCompanion(QObject* companion) {
    // Switching models emits no changed signal by itself, so the view is rebuilt here at once.
    watch_.watchObject(companion);
    invalidate();
}

void CompanionViewModel::followModel(Companion& companion) {
    watch_.watch(&companion);
    invalidate();
}

void CompanionViewModel::invalidate() {
    rebuild(model());
    emit viewChanged();
}
