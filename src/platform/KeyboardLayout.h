#pragma once

#include <cstdint>
#include <functional>
#include <optional>

// The user's current keyboard layout, read from the X server through xkbcommon (the default
// layout of the environment when there is no X server).
namespace KeyboardLayout {

// Whether some key types the first symbol and, with Shift, the second (X key symbols).
bool hasKeyTyping(std::uint32_t plain, std::uint32_t shifted);
// The symbol the X key code types without modifiers in the current group.
std::optional<std::uint32_t> symbolAt(std::uint8_t keyCode);

// Calls back on the main thread whenever the keyboard or its active layout changes (the X
// server's keyboard events); nothing without an X server. Main thread only.
void onChange(std::function<void()> changed);

} // namespace KeyboardLayout
