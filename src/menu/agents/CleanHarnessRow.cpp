/*
 * Turns a snapshot of the model's state into everything an agent's row shows, without keeping or
 * changing state. make() first settles the switch and the confirmation, since the second line and
 * the trailing area both depend on them. The width of the model button comes last, because it
 * needs the texts chosen for the trailing area. detailPresented() separately decides on the detail
 * card from hover state that make() does not receive.
 */
#include "menu/agents/CleanHarnessRow.h"

#include "usage/NumberFormat.h"
#include "usage/RowLayout.h"

namespace {

QString onOff(bool on) {
    return on ? QStringLiteral("Corvane On") : QStringLiteral("Corvane Off");
}

QString wishLabel(bool on) {
    return on ? QStringLiteral("Enabling…") : QStringLiteral("Disabling…");
}

} // namespace

CleanHarnessRow CleanHarnessRow::make(const Input& in) {
    const Harness& h = in.harness;
    CleanHarnessRow row;
    row.split = in.desktop.has_value();
    const bool desktopOn = row.split && in.desktop->connected;
    // A running change ends the question of a single row, but a split row stays open, as its two
    // targets show their own progress and can be switched one after the other.
    row.confirming = in.confirmingHarness == h.harness && (row.split || !in.ownWish);
    row.enabled = h.connected || desktopOn;
    row.pulseWish = in.ownWish ? in.ownWish : in.desktopPending;
    // An agent that is connected but no longer installed can still be switched off.
    row.switchable = h.installed || h.connected;
    row.clickable = row.switchable && !in.ownWish;
    row.powerHintOnHover = row.clickable && !row.confirming && !row.pulseWish;
    row.tileTooltip = (h.connected ? QStringLiteral("Disable") : QStringLiteral("Enable")) +
                      " Corvane in " + h.name;
    row.tileLabel = "Use Corvane in " + h.name;
    row.backgroundLabel = "Toggle Corvane in " + h.name;
    row.accessibilityValue =
        in.ownWish ? (*in.ownWish ? QStringLiteral("Enabling") : QStringLiteral("Disabling"))
                   : (h.connected ? QStringLiteral("On") : QStringLiteral("Off"));
    // With the CLI connected and the desktop app not, the badge reads "CLI only". While
    // confirming, the second line carries those words instead.
    if (row.split && !row.confirming && desktopOn != h.connected)
        row.nameBadge = h.connected ? QStringLiteral("CLI only") : QStringLiteral("Desktop only");
    row.showsInlineRestart = in.hasInlineRestart && !row.confirming;

    const QString spendText = Wire::money(in.spend);
    row.secondPadded = true;
    if (row.confirming) {
        row.secondLine = SecondLine::Status;
        if (row.split)
            row.secondText = h.connected && desktopOn ? onOff(true)
                             : h.connected            ? QStringLiteral("CLI only")
                             : desktopOn              ? QStringLiteral("Desktop only")
                                                      : onOff(false);
        else
            row.secondText = onOff(h.connected);
    } else if (h.connected && h.supportsModel()) {
        row.secondLine = SecondLine::Model;
        row.secondText = in.modelName;
        row.modelTooltip = in.routingName
                               ? "Corvane uses " + *in.routingName + " for this harness's requests."
                               : in.modelHelp;
    } else if (h.connected) {
        row.secondLine = SecondLine::Routing;
        row.secondText = in.routingName.value_or(onOff(true));
    } else if (desktopOn) {
        // Only the desktop target is on, so there is neither a model nor a routing of the CLI to
        // show; the line stays Plain but keeps its padding.
        row.secondText = onOff(true);
    } else {
        row.secondText = h.installed ? onOff(false) : QStringLiteral("Not installed");
        row.secondPadded = false;
    }

    if (in.ownWish)
        row.wishText = wishLabel(*in.ownWish);
    // Confirmation is tested before sign-in, so the question or the targets also appear when
    // signed out.
    if (row.confirming && row.split) {
        row.trailing = Trailing::Targets;
    } else if (row.confirming) {
        row.trailing = Trailing::Question;
        row.question =
            h.connected ? QStringLiteral("Disable Corvane?") : QStringLiteral("Enable Corvane?");
        row.checkLabel = (h.connected ? QStringLiteral("Disable Corvane in ")
                                      : QStringLiteral("Enable Corvane in ")) +
                         h.name;
        // The accent marks the choice that ends with the agent routed through Corvane.
        row.checkHighlighted = !h.connected;
        row.cancelHighlighted = h.connected;
    } else if (!in.signedIn) {
        row.trailing = Trailing::OnOff;
    } else {
        row.trailing = Trailing::Spend;
        // Loading wins over a known figure. Once loaded, a missing spend shows a dash, which keeps
        // it apart from a real spend of zero.
        row.spendText = in.loading ? QStringLiteral("$0.00")
                        : in.spend ? spendText
                                   : QStringLiteral("—");
        row.spendLabel = in.loading ? QStringLiteral("Loading spend") : row.spendText;
        // The agent's own wish takes the place of both the tokens and the loading bar; a change of
        // the desktop entry alone does not. wishText was filled above from the same condition, so
        // it holds a value here.
        if (in.ownWish) {
            row.below = Below::Wish;
            row.belowText = *row.wishText;
        } else if (!in.loading) {
            row.below = Below::Tokens;
            row.belowText = in.tokens.value_or(QString());
        } else {
            row.below = Below::LoadingBar;
        }
    }
    // Must follow the trailing block, which fills belowText. A missing spend is measured as
    // "$0.00" although the row shows a dash.
    if (row.secondLine == SecondLine::Model)
        row.modelWidth = RowLayout::pillWidth(
            in.modelName, in.spend ? spendText : QStringLiteral("$0.00"), row.belowText);
    return row;
}

// Without an inline control the hovered restart is ignored. With inline app "a", hovering "a"
// hides the card, while hovering "b" or nothing leaves it to the other conditions.
bool CleanHarnessRow::detailPresented(bool holdsHover, bool showing, bool sideCardOpen,
                                      bool confirming,
                                      const std::optional<QString>& inlineRestartID,
                                      const std::optional<QString>& hoveredRestart) {
    return holdsHover && showing && !sideCardOpen && !confirming &&
           (!inlineRestartID || hoveredRestart != inlineRestartID);
}
