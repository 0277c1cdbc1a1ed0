#include "menu/panel/SettingsRowModel.h"

#include "companion/Companion.h"
#include "companion/PanelState.h"
#include "menu/panel/MenuPanelModel.h"
#include "search/ShortcutRecorder.h"
#include "ui/CursorGate.h"

SettingsRowModel::SettingsRowModel(QObject* parent) : QObject(parent) {
    connect(&hover_, &HarnessHover::showingChanged, this, &SettingsRowModel::showingChanged);
    // The card's shortcut row records through the shared recorder.
    const ShortcutRecorder* recorder = &ShortcutRecorder::shared();
    connect(recorder, &ShortcutRecorder::changed, this,
            [this, recorder] { setRecording(recorder->isRecording()); });
}

void SettingsRowModel::setPanel(MenuPanelModel* panel) {
    if (!panel_.set(panel))
        return;
    panel_.on(&MenuPanelModel::extensionModeChanged, &SettingsRowModel::presentedChanged);
    panel_.on(&MenuPanelModel::activeHoverChanged, &SettingsRowModel::presentedChanged);
    emit panelChanged();
    emit presentedChanged();
}

Companion* SettingsRowModel::companion() const {
    return panel_ ? panel_->companion() : nullptr;
}

bool SettingsRowModel::ownsHover() const {
    const Companion* c = companion();
    return c && c->panel().activeHover() == hoverKey;
}

bool SettingsRowModel::clickOpen() const {
    const Companion* c = companion();
    return c && c->panel().extensionMode() == mode;
}

bool SettingsRowModel::sideCardOpen() const {
    const Companion* c = companion();
    return c && c->panel().extensionMode().has_value();
}

bool SettingsRowModel::presented() const {
    if (clickOpen())
        return true;
    return ownsHover() && hover_.showing() && !sideCardOpen();
}

void SettingsRowModel::dismissed() {
    hover_.hide();
    close();
}

void SettingsRowModel::close() {
    Companion* c = companion();
    if (!c)
        return;
    if (ownsHover())
        c->panel().setActiveHover(std::nullopt);
    if (clickOpen())
        c->panel().setExtensionMode(std::nullopt);
}

void SettingsRowModel::clicked() {
    Companion* c = companion();
    if (!c)
        return;
    if (clickOpen() || (ownsHover() && hover_.showing())) {
        c->panel().setActiveHover(std::nullopt);
        if (clickOpen())
            c->panel().setExtensionMode(std::nullopt);
        hover_.hide();
        return;
    }
    // Nothing open, another row hovered, or the card not shown yet: open it pinned.
    c->panel().setActiveHover(hoverKey);
    c->panel().setExtensionMode(mode);
}

void SettingsRowModel::rowHovered(bool hovering) {
    Companion* c = companion();
    if (hovering && c && (!sideCardOpen() || clickOpen()))
        c->panel().setActiveHover(hoverKey);
    // A row that slid under a resting pointer does not light up nor open its card.
    if (hovering && !CursorGate::armed())
        return;
    hover_.setHighlighted(hovering);
}

void SettingsRowModel::cardHovered(bool hovering) {
    hover_.setCardHovered(hovering);
}

void SettingsRowModel::showingChanged() {
    emit presentedChanged();
    if (!hover_.showing() && ownsHover() && !recording_)
        close();
}

void SettingsRowModel::setRecording(bool on) {
    if (recording_ == on)
        return;
    recording_ = on;
    emit recordingChanged();
    Companion* c = companion();
    if (!c)
        return;
    if (on) {
        pinnedForRecording_ = !clickOpen();
        c->panel().setActiveHover(hoverKey);
        c->panel().setExtensionMode(mode);
        return;
    }
    if (pinnedForRecording_ && clickOpen())
        c->panel().setExtensionMode(std::nullopt);
    pinnedForRecording_ = false;
    if (!hover_.showing())
        close();
}
