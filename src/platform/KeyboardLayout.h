#pragma once

#include <cstdint>
#include <optional>

// The user's current keyboard layout, read from the X server through xkbcommon (the default
// layout of the environment when there is no X server).
namespace KeyboardLayout {

// Whether some key types the first symbol and, with Shift, the second (X key symbols).
bool hasKeyTyping(std::uint32_t plain, std::uint32_t shifted);
// The symbol the X key code types without modifiers in the current group.
std::optional<std::uint32_t> symbolAt(std::uint8_t keyCode);

} // namespace KeyboardLayout
