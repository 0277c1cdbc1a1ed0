#include "menu/panel/MenuPanelModel.h"

#include "companion/Account.h"
#include "companion/CompanionCommands.h"
#include "companion/PanelState.h"

MenuPanelModel::MenuPanelModel(Companion& companion, QObject* parent)
    : QObject(parent), modelPickers_(companion) {
    // Each property is announced when its own value was.
    connect(&watch_, &CompanionWatch::changed, this, [this](const CompanionChanges& changes) {
        if (changes.has(PanelState::Field::extensionMode))
            emit extensionModeChanged();
        if (changes.has(PanelState::Field::activeHover))
            emit activeHoverChanged();
        if (changes.has(Account::Field::status) || changes.has(Account::Field::sessionExpired))
            emit connectedChanged();
    });
    watch_.watch(&companion);
}

Companion* MenuPanelModel::companion() const {
    return watch_.companion();
}

PanelState* MenuPanelModel::state() const {
    return companion() ? &watch_.panel() : nullptr;
}

bool MenuPanelModel::connected() const {
    return companion() && watch_.account().connected();
}

bool MenuPanelModel::isPreview() const {
    return companion() && watch_.isPreview();
}

QString MenuPanelModel::extensionMode() const {
    return companion() ? watch_.panel().extensionMode().value_or(QString()) : QString();
}

QString MenuPanelModel::activeHover() const {
    return companion() ? watch_.panel().activeHover().value_or(QString()) : QString();
}

void MenuPanelModel::openSideCard(const QString& mode) {
    if (companion())
        watch_.panel().setExtensionMode(mode);
}

void MenuPanelModel::sideCardDismissed(const QString& mode) {
    if (companion() && watch_.panel().extensionMode() == mode)
        watch_.panel().setExtensionMode(std::nullopt);
}

void MenuPanelModel::claimHover(const QString& key) {
    if (companion())
        watch_.panel().setActiveHover(key);
}

void MenuPanelModel::releaseHover(const QString& key) {
    if (companion() && watch_.panel().activeHover() == key)
        watch_.panel().setActiveHover(std::nullopt);
}

void MenuPanelModel::quit() {
    if (companion())
        watch_.commands().quit();
}
