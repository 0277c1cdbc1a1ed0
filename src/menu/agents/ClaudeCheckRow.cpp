/*
 * Derives the whole look of one switch target from its connected state and its pending change,
 * where an empty `pending` means that nothing runs.
 */
#include "menu/agents/ClaudeCheckRow.h"

ClaudeCheckRow ClaudeCheckRow::look(const Harness& target, bool switchable,
                                    std::optional<bool> pending) {
    ClaudeCheckRow row;
    row.lit = target.connected || pending.has_value();
    row.labelWhite = row.lit;
    row.pillFill = row.lit ? 0.12 : 0.06;
    row.pending = pending.has_value();
    row.boxAccent = row.lit;
    row.mark = pending ? Mark::spinner : target.connected ? Mark::check : Mark::none;
    row.disabled = !switchable || pending.has_value();
    row.accessibilityValue =
        pending ? (*pending ? QStringLiteral("Enabling") : QStringLiteral("Disabling"))
                : (target.connected ? QStringLiteral("On") : QStringLiteral("Off"));
    // Follows the connected state, not the wish: while an unconnected target is being enabled, it
    // still reads "Enable".
    row.tooltip = (target.connected ? QStringLiteral("Disable") : QStringLiteral("Enable")) +
                  " Corvane in " + target.name;
    return row;
}
