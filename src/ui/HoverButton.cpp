/*
 * Picks a fixed opacity for each state; while pressed, being selected makes no difference.
 */
#include "ui/HoverButton.h"

namespace HoverButton {

double fillOpacity(bool pressed, bool hovered, bool selected) {
    if (pressed)
        return 0.13;
    if (hovered)
        return selected ? 0.09 : 0.055;
    return selected ? 0.065 : 0;
}

} // namespace HoverButton
