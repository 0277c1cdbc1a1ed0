#pragma once

// The system glass material for the panel surface. It never exists on this platform, so the
// panel always uses its solid translucent surface; the switch logic is kept for the setting.
namespace LiquidGlass {

inline constexpr bool compiledIn = true;
inline bool osSupported() {
    return false;
}
inline constexpr bool isActive(bool preference, bool osSupported, bool compiledIn) {
    return preference && osSupported && compiledIn;
}

} // namespace LiquidGlass
