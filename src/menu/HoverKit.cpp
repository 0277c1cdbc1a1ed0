/*
 * Forwards hover, pin and cursor gate calls to HoverButton, RowHover and CursorGate, so the rules
 * stay with them.
 */
#include "menu/HoverKit.h"

#include "menu/CursorGate.h"
#include "menu/Flag.h"
#include "menu/HoverButton.h"
#include "menu/RowHover.h"

double HoverKit::fillOpacity(bool pressed, bool hovered, bool selected) {
    return HoverButton::fillOpacity(pressed, hovered, selected);
}

void HoverKit::rowEntered(Flag* hover, const QString& id) {
    // The row functions take a reference, so a null flag must be stopped here; the call then does
    // nothing.
    if (hover)
        RowHover::entered(*hover, id);
}

void HoverKit::rowLeft(Flag* hover, const QString& id) {
    if (hover)
        RowHover::left(*hover, id);
}

void HoverKit::rowClicked(Flag* pinned, const QString& id) {
    if (pinned)
        RowHover::clicked(*pinned, id);
}

bool HoverKit::gateArmed() {
    return CursorGate::armed();
}

void HoverKit::armGate() {
    CursorGate::arm();
}
