#pragma once

#include "cli/Harness.h"

#include <QString>
#include <optional>

// One switch target of the Claude row's confirmation ("Claude CLI" or "Claude Desktop"): a pill
// with its label and a check box. A click switches the target at once; while its change runs
// the box spins, pill and box glow in the accent and the target dims with the row's tile.
struct ClaudeCheckRow {
    enum class Mark { none, check, spinner };

    bool lit = false;
    // White on lit targets, muted otherwise.
    bool labelWhite = false;
    double pillFill = 0.06;
    // Accent at 0.45 on the pill while its change runs (and the glow with it).
    bool pending = false;
    // The box's border: accent 0.45 when lit, white 0.14 otherwise.
    bool boxAccent = false;
    Mark mark = Mark::none;
    bool disabled = false;
    QString accessibilityValue;
    QString tooltip;

    // `switchable`: the target is installed or connected.
    static ClaudeCheckRow look(const Harness& target, bool switchable, std::optional<bool> pending);
    // The opacity of the whole target: the row's pulse while its change runs.
    static double opacity(std::optional<bool> pending, double pulseOpacity) {
        return pending ? pulseOpacity : 1;
    }
};
