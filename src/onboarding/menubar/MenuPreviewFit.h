#pragma once

// How the menu-bar step fits the panel's preview into the room the screen leaves: scaled down
// to at most 75 %, then scrolled.
struct MenuPreviewFit {
    double scale = 1;
    double fitted = 0; // the scaled height, rounded up
    bool scrolls = false;
    double room = 0;
    bool operator==(const MenuPreviewFit&) const = default;

    // A negative room (or one that is not a number) counts as 0, a natural height of 1 or less
    // as 1.
    static MenuPreviewFit make(double room, double natural);
};

// The preview's own measure of its pane: the popover drawn at 0.86 plus the 30 points above it.
namespace MenuPreviewPane {

inline constexpr double width = 440;
inline constexpr double nominalHeight = 608;
inline constexpr double menuScale = 0.86;
inline constexpr double panelWidth = 312;
// The mock bar puts the status item's centre 155 points from its trailing edge.
double barWidth();
// The pane's height for a popover of that height.
double reported(double popoverHeight);
// A new measure is taken only when it moves by more than half a point.
bool changes(double measured, double reported);

} // namespace MenuPreviewPane
