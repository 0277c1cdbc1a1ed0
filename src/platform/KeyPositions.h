#pragma once

#include <cstdint>
#include <optional>

// Keys named by their position, as the stored shortcut and the command bar's key table name them
// (the virtual key codes of the US layout), and the X server's key codes of the same positions.
namespace KeyPositions {

// The X key code at the position of a virtual key code; none for a position not in the table.
std::optional<std::uint8_t> xKeyCode(std::uint32_t virtualKeyCode);
// The virtual key code of an X key code; none for a key not in the table.
std::optional<std::uint32_t> virtualKeyCode(std::uint32_t xKeyCode);

} // namespace KeyPositions
