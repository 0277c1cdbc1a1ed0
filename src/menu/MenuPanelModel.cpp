/*
 * Adapts the central model for the panel's QML: its change signals become property notifications,
 * and calls from the views go back to it. Getters fall back to false or an empty string without a
 * model, and the actions then do nothing. Hover and side card are single shared slots, so a view
 * clears one only while it still holds its own value.
 */
#include "menu/MenuPanelModel.h"

#include "companion/Companion.h"

MenuPanelModel::MenuPanelModel(Companion& companion, QObject* parent)
    : QObject(parent), companion_(&companion) {
    connect(&companion, &Companion::changed, this, [this](Companion::Field field) {
        if (field == Companion::Field::extensionMode)
            emit extensionModeChanged();
        else if (field == Companion::Field::activeHover)
            emit activeHoverChanged();
    });
    connect(&companion, &Companion::accountChanged, this, &MenuPanelModel::connectedChanged);
}

Companion* MenuPanelModel::companion() const {
    return companion_;
}

bool MenuPanelModel::connected() const {
    return companion_ && companion_->isConnected();
}

bool MenuPanelModel::isPreview() const {
    return companion_ && companion_->isPreview();
}

QString MenuPanelModel::extensionMode() const {
    return companion_ ? companion_->extensionMode().value_or(QString()) : QString();
}

QString MenuPanelModel::activeHover() const {
    return companion_ ? companion_->activeHover().value_or(QString()) : QString();
}

void MenuPanelModel::openSideCard(const QString& mode) {
    if (companion_)
        companion_->setExtensionMode(mode);
}

// A late dismissal must not close a newer card: if "b" has replaced "a", dismissing "a" changes
// nothing.
void MenuPanelModel::sideCardDismissed(const QString& mode) {
    if (companion_ && companion_->extensionMode() == mode)
        companion_->setExtensionMode(std::nullopt);
}

void MenuPanelModel::claimHover(const QString& key) {
    if (companion_)
        companion_->setActiveHover(key);
}

void MenuPanelModel::releaseHover(const QString& key) {
    if (companion_ && companion_->activeHover() == key)
        companion_->setActiveHover(std::nullopt);
}

void MenuPanelModel::quit() {
    if (companion_)
        companion_->quit();
}
