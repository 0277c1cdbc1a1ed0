#pragma once

#include <array>
#include <cstdint>
#include <optional>

// The one colour scheme of spend split by model: five fills and five lighter lines for the
// ranked groups (largest first) and one grey for everything folded into "Other"; the product
// accent beside them (the views' Colors::corvaneAccent). Colours are 0xRRGGBB.
namespace SpendPalette {

inline constexpr std::array<std::uint32_t, 5> ranked{0x7fa2f0, 0xe48da0, 0x4db5a0, 0xb18ad8,
                                                     0xe39a5b};
inline constexpr std::array<std::uint32_t, 5> lines{0xa9c0f6, 0xf0b4c1, 0x86cfc0, 0xcfb3ea,
                                                    0xf2b98a};
inline constexpr std::uint32_t other = 0x8b8a85;
inline constexpr std::uint32_t accent = 0xe4f222;

// The fill of ranks 0 to 4; grey for none, a negative rank or one above 4.
inline std::uint32_t hex(std::optional<int> rank) {
    return rank && *rank >= 0 && *rank <= 4 ? ranked[*rank] : other;
}

inline std::uint32_t lineHex(std::optional<int> rank) {
    return rank && *rank >= 0 && *rank <= 4 ? lines[*rank] : other;
}

} // namespace SpendPalette
