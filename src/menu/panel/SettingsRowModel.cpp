/*
 * Runs the settings card through three ways of being open: hover, a click that pins it, and a
 * shortcut recording that holds it. The pinned mode and the active hover live in the PanelState
 * reached through the followed panel, while hover timing and the recording flags are kept here.
 * Events change one or the other, and the signals make the view ask presented() again. Without a
 * panel or its state, the queries on that state answer false and nothing is written to it.
 */
#include "menu/panel/SettingsRowModel.h"

#include "companion/PanelState.h"
#include "menu/panel/MenuPanelModel.h"
#include "search/ShortcutRecorder.h"
#include "ui/CursorGate.h"

SettingsRowModel::SettingsRowModel(QObject* parent) : QObject(parent) {
    connect(&hover_, &HarnessHover::showingChanged, this, &SettingsRowModel::showingChanged);
    // The card's shortcut row records through the shared recorder.
    const ShortcutRecorder* recorder = &ShortcutRecorder::shared();
    // Using this object as the connection's context ends the connection when the object is
    // destroyed.
    connect(recorder, &ShortcutRecorder::changed, this,
            [this, recorder] { setRecording(recorder->isRecording()); });
}

void SettingsRowModel::setPanel(MenuPanelModel* panel) {
    if (!panel_.set(panel))
        return;
    // Both values feed presented(), and other rows can change them too, so neither can be left
    // unwatched.
    panel_.on(&MenuPanelModel::extensionModeChanged, &SettingsRowModel::presentedChanged);
    panel_.on(&MenuPanelModel::activeHoverChanged, &SettingsRowModel::presentedChanged);
    emit panelChanged();
    emit presentedChanged();
}

PanelState* SettingsRowModel::state() const {
    return panel_ ? panel_->state() : nullptr;
}

bool SettingsRowModel::ownsHover() const {
    const PanelState* s = state();
    // An empty active hover never equals the key, so no hover at all counts as not owned.
    return s && s->activeHover() == hoverKey;
}

bool SettingsRowModel::clickOpen() const {
    const PanelState* s = state();
    return s && s->extensionMode() == mode;
}

bool SettingsRowModel::sideCardOpen() const {
    const PanelState* s = state();
    return s && s->extensionMode().has_value();
}

bool SettingsRowModel::presented() const {
    if (clickOpen())
        return true;
    // Owning the hover is not enough: the timing must have shown the card, and no side card may be
    // open.
    return ownsHover() && hover_.showing() && !sideCardOpen();
}

void SettingsRowModel::dismissed() {
    // Hiding ends only the hover's part; a pinned card has to be cleared from the panel state by
    // close().
    hover_.hide();
    close();
}

void SettingsRowModel::close() {
    PanelState* s = state();
    if (!s)
        return;
    // The two checks are independent, as a card can be pinned while the hover belongs to another
    // row.
    if (ownsHover())
        s->setActiveHover(std::nullopt);
    if (clickOpen())
        s->setExtensionMode(std::nullopt);
}

void SettingsRowModel::clicked() {
    PanelState* s = state();
    if (!s)
        return;
    if (clickOpen() || (ownsHover() && hover_.showing())) {
        s->setActiveHover(std::nullopt);
        // The mode is cleared only if it is this card's, so closing a hovered card leaves other
        // modes alone.
        if (clickOpen())
            s->setExtensionMode(std::nullopt);
        hover_.hide();
        return;
    }
    // Nothing open, another row hovered, or the card not shown yet: open it pinned.
    s->setActiveHover(hoverKey);
    // Setting the mode as well as the hover keeps the card open after the pointer leaves.
    s->setExtensionMode(mode);
}

void SettingsRowModel::rowHovered(bool hovering) {
    PanelState* s = state();
    // Takes the active hover when no side card is open or the open one is this card.
    if (hovering && s && (!sideCardOpen() || clickOpen()))
        s->setActiveHover(hoverKey);
    // A row that slid under a resting pointer does not light up nor open its card.
    if (hovering && !CursorGate::armed())
        return;
    // An entry gets here only with the gate armed, but a leave always does, so the highlight is
    // always released.
    hover_.setHighlighted(hovering);
}

void SettingsRowModel::cardHovered(bool hovering) {
    hover_.setCardHovered(hovering);
}

void SettingsRowModel::showingChanged() {
    emit presentedChanged();
    // Losing the hover closes the card, pinned or not, provided this row still owns the active
    // hover and nothing is being recorded.
    if (!hover_.showing() && ownsHover() && !recording_)
        close();
}

void SettingsRowModel::setRecording(bool on) {
    if (recording_ == on)
        return;
    // Comes before the writes to the panel state, so that a hover ending meanwhile finds the
    // recording under way and does not close the card.
    recording_ = on;
    emit recordingChanged();
    PanelState* s = state();
    if (!s)
        return;
    if (on) {
        // Must be read before the mode is set below, or the card would look as if it had been
        // pinned already.
        pinnedForRecording_ = !clickOpen();
        s->setActiveHover(hoverKey);
        s->setExtensionMode(mode);
        return;
    }
    // Unpins only what recording pinned, and only if this card is still the open one.
    if (pinnedForRecording_ && clickOpen())
        s->setExtensionMode(std::nullopt);
    pinnedForRecording_ = false;
    // Catches up on a hover that ended during recording, when showingChanged() held the close
    // back.
    if (!hover_.showing())
        close();
}
