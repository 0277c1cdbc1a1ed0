/*
 * Decides when the settings card is presented and keeps the panel's shared hover key and side card
 * mode in step with it. Hover timing arrives from hover_, clicks and pointer moves from the view,
 * and recording from the shared recorder; each may write to the companion's panel state.
 * presented() is worked out from that state and hover_ when asked. The panel state is shared with
 * other rows and cards, so the row clears a value only after finding its own there, except that a
 * closing click clears the hover outright.
 */
#include "menu/panel/SettingsRow.h"

#include "companion/Companion.h"
#include "companion/PanelState.h"
#include "menu/panel/MenuPanelModel.h"
#include "search/ShortcutRecorder.h"
#include "ui/CursorGate.h"

SettingsRow::SettingsRow(QObject* parent) : QObject(parent) {
    connect(&hover_, &HarnessHover::showingChanged, this, &SettingsRow::showingChanged);
    // The card's shortcut row records through the shared recorder.
    const ShortcutRecorder* recorder = &ShortcutRecorder::shared();
    // The recorder reports every kind of change here; setRecording() drops those that leave the
    // flag as it was.
    connect(recorder, &ShortcutRecorder::changed, this,
            [this, recorder] { setRecording(recorder->isRecording()); });
}

void SettingsRow::setPanel(MenuPanelModel* panel) {
    if (!panel_.set(panel))
        return;
    // presented() depends on both the mode and the active hover, so a change of either has to
    // announce it.
    panel_.on(&MenuPanelModel::extensionModeChanged, &SettingsRow::presentedChanged);
    panel_.on(&MenuPanelModel::activeHoverChanged, &SettingsRow::presentedChanged);
    emit panelChanged();
    emit presentedChanged();
}

Companion* SettingsRow::companion() const {
    return panel_ ? panel_->companion() : nullptr;
}

bool SettingsRow::ownsHover() const {
    const Companion* c = companion();
    return c && c->panel().activeHover() == hoverKey;
}

bool SettingsRow::clickOpen() const {
    const Companion* c = companion();
    return c && c->panel().extensionMode() == mode;
}

bool SettingsRow::sideCardOpen() const {
    const Companion* c = companion();
    return c && c->panel().extensionMode().has_value();
}

bool SettingsRow::presented() const {
    if (clickOpen())
        return true;
    // A card opened by hover gives way to any side card, while one opened by click has already
    // returned true above.
    return ownsHover() && hover_.showing() && !sideCardOpen();
}

void SettingsRow::dismissed() {
    hover_.hide();
    close();
}

void SettingsRow::close() {
    Companion* c = companion();
    if (!c)
        return;
    // Each value is tested by itself, so another row's hover or another side card survives.
    if (ownsHover())
        c->panel().setActiveHover(std::nullopt);
    if (clickOpen())
        c->panel().setExtensionMode(std::nullopt);
}

void SettingsRow::clicked() {
    Companion* c = companion();
    if (!c)
        return;
    // A click on a card that is showing closes it, whether it was pinned or only hovered.
    if (clickOpen() || (ownsHover() && hover_.showing())) {
        c->panel().setActiveHover(std::nullopt);
        if (clickOpen())
            c->panel().setExtensionMode(std::nullopt);
        // Without this the hover timing would still count the card as showing after the click
        // closed it.
        hover_.hide();
        return;
    }
    // Nothing open, another row hovered, or the card not shown yet: open it pinned.
    c->panel().setActiveHover(hoverKey);
    // The mode makes presented() true at once, with no wait for the hover timing.
    c->panel().setExtensionMode(mode);
}

void SettingsRow::rowHovered(bool hovering) {
    Companion* c = companion();
    // While a different side card is open, the active hover is left as it is.
    if (hovering && c && (!sideCardOpen() || clickOpen()))
        c->panel().setActiveHover(hoverKey);
    // A row that slid under a resting pointer does not light up nor open its card.
    if (hovering && !CursorGate::armed())
        return;
    // Leaving is passed on even when the gate is not armed, so a highlight cannot get stuck.
    hover_.setHighlighted(hovering);
}

void SettingsRow::cardHovered(bool hovering) {
    hover_.setCardHovered(hovering);
}

void SettingsRow::showingChanged() {
    emit presentedChanged();
    // During recording the card must stay, so the end of the hover does not close it;
    // setRecording(false) makes up for that.
    if (!hover_.showing() && ownsHover() && !recording_)
        close();
}

void SettingsRow::setRecording(bool on) {
    if (recording_ == on)
        return;
    // Set before the panel is touched, because showingChanged() reads it to decide whether to
    // close.
    recording_ = on;
    emit recordingChanged();
    Companion* c = companion();
    if (!c)
        return;
    if (on) {
        // Remembers whether recording itself pins the card, so that its end can undo just that.
        pinnedForRecording_ = !clickOpen();
        c->panel().setActiveHover(hoverKey);
        c->panel().setExtensionMode(mode);
        return;
    }
    if (pinnedForRecording_ && clickOpen())
        c->panel().setExtensionMode(std::nullopt);
    pinnedForRecording_ = false;
    // With the pointer gone the card closes even if a click had pinned it earlier; with the hover
    // showing, such a card stays pinned.
    if (!hover_.showing())
        close();
}
