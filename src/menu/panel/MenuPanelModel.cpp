/*
 * Passes reads and writes between the panel's QML and the central model, caching no value of its
 * own. A write such as openSideCard() only sets the panel state; the change signal is raised by
 * announced(), from the fields reported as changed. Accessors test model() first, so once it is
 * null they give an empty value and the calls do nothing.
 */
#include "menu/panel/MenuPanelModel.h"

#include "companion/Account.h"
#include "companion/CompanionCommands.h"
#include "companion/PanelState.h"

MenuPanelModel::MenuPanelModel(Companion& companion, QObject* parent)
    : CompanionViewModel(parent), modelPickers_(companion) {
    followModel(companion);
}

bool MenuPanelModel::announced(const CompanionChanges& changes) {
    if (changes.has(PanelState::Field::extensionMode))
        emit extensionModeChanged();
    if (changes.has(PanelState::Field::activeHover))
        emit activeHoverChanged();
    // Two account fields feed one property, so a change in either raises the signal without
    // comparing results of connected().
    if (changes.has(Account::Field::status) || changes.has(Account::Field::sessionExpired))
        emit connectedChanged();
    return false;
}

PanelState* MenuPanelModel::state() const {
    return model() ? &model()->panel() : nullptr;
}

bool MenuPanelModel::connected() const {
    return model() && model()->account().connected();
}

bool MenuPanelModel::isPreview() const {
    return model() && model()->isPreview();
}

QString MenuPanelModel::extensionMode() const {
    return model() ? model()->panel().extensionMode().value_or(QString()) : QString();
}

QString MenuPanelModel::activeHover() const {
    return model() ? model()->panel().activeHover().value_or(QString()) : QString();
}

void MenuPanelModel::openSideCard(const QString& mode) {
    if (model())
        model()->panel().setExtensionMode(mode);
}

void MenuPanelModel::sideCardDismissed(const QString& mode) {
    // An empty optional equals no string, and a late dismissal of card "a" after "b" has opened
    // leaves "b" open.
    if (model() && model()->panel().extensionMode() == mode)
        model()->panel().setExtensionMode(std::nullopt);
}

void MenuPanelModel::claimHover(const QString& key) {
    if (model())
        model()->panel().setActiveHover(key);
}

void MenuPanelModel::releaseHover(const QString& key) {
    // If the next row claims the hover before this one releases it, the keys differ and the new
    // claim survives.
    if (model() && model()->panel().activeHover() == key)
        model()->panel().setActiveHover(std::nullopt);
}

void MenuPanelModel::quit() {
    if (model())
        model()->commands().quit();
}
