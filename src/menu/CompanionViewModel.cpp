/*
 * Rebuilds the view and then emits viewChanged, whenever the watch reports a change or the model
 * is set.
 */
#include "menu/CompanionViewModel.h"

#include "companion/Companion.h"

Companion* CompanionViewModel::model() const {
    return watch_.companion();
}

CompanionViewModel::CompanionViewModel(QObject* parent) : QObject(parent) {
    connect(&watch_, &CompanionWatch::changed, this, &CompanionViewModel::invalidate);
}

QObject* CompanionViewModel::companionObject() const {
    return watch_.companion();
}

void CompanionViewModel::setCompanion(QObject* companion) {
    watch_.watch(qobject_cast<Companion*>(companion));
    // The watch announces a switch only through the event loop; this call shows it at once.
    invalidate();
}

void CompanionViewModel::invalidate() {
    rebuild(model());
    emit viewChanged();
}
