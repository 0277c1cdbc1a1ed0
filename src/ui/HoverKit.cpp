/*
 * Forwards QML's calls to the plain C++ hover functions and holds no state of its own. The row
 * calls take the flag to act on as a pointer and do nothing when it is null.
 */
#include "ui/HoverKit.h"

#include "ui/CursorGate.h"
#include "ui/Flag.h"
#include "ui/HoverButton.h"
#include "ui/RowHover.h"

double HoverKit::fillOpacity(bool pressed, bool hovered, bool selected) {
    return HoverButton::fillOpacity(pressed, hovered, selected);
}

void HoverKit::rowEntered(Flag* hover, const QString& id) {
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
