#pragma once

// The panel's button style: a soft white rounded highlight behind the label (radius 8) that
// shows under the pointer, darkens while pressed and marks the current choice.
namespace HoverButton {

// The highlight's white opacity: pressed wins over hover, hover over the resting state.
double fillOpacity(bool pressed, bool hovered, bool selected);

} // namespace HoverButton
