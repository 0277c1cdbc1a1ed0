/*
 * Turns one moment of the onboarding flow into the finished texts, colours and flags of an agent
 * tile. Flow::of copies what the tiles need out of the model, and make then works from that copy
 * and the harnesses passed in, without going back to the model. Within make the order matters: the
 * plain facts (selected, running, foreign, results) are set first, because status, colour, badge
 * and hint are all chosen from them. A tile with a desktop harness merges two agents, so most
 * choices look at both halves.
 */
#include "onboarding/agents/HarnessTileCell.h"

#include "ui/Colors.h"

using SetupCase = OnboardingSetup::Case;

namespace {

// Key for the desktop app in connectorsPending only; selection, results and plan are looked up by
// the desktop harness's own id.
const QString desktopID = QStringLiteral("desktop");

template <typename Set> bool has(const Set& set, const QString& id) {
    return set.count(id) > 0;
}

} // namespace

HarnessTileCell::Flow HarnessTileCell::Flow::of(const OnboardingModel& m) {
    Flow f;
    const OnboardingAgents& agents = m.agents();
    f.selected = agents.selected();
    f.results = m.setup().results();
    f.foreign = agents.foreignHarnesses();
    // The plan is built from the same selected and foreign sets that the tiles read, so connects
    // and disconnects agree with what each tile shows as chosen.
    const HarnessSetupPlan plan(agents.harnesses(), f.selected, f.foreign);
    f.connects = plan.connects;
    f.disconnects = plan.disconnects;
    f.setup = m.setup().state().which;
    // Left empty when connectors are unavailable or skipped, so no tile then asks for an update on
    // their account.
    if (m.connectors().available() && !m.connectors().skipped())
        for (const QString& id : m.connectorTargets())
            f.connectorsPending.insert(id);
    for (const Harness& row : agents.harnesses())
        f.connectorsConfigured[row.harness] = m.connectors().configured(row.harness);
    return f;
}

HarnessTileCell HarnessTileCell::make(const Harness& h, const std::optional<Harness>& d, bool big,
                                      const Flow& f) {
    HarnessTileCell t;
    t.harness = h;
    t.desktop = d;
    t.big = big;
    const QString& id = h.harness;
    const auto selected = [&](const QString& x) {
        return has(f.selected, x);
    };
    const auto connects = [&](const QString& x) {
        return f.connects.contains(x);
    };
    const auto inPlan = [&](const QString& x) {
        return f.connects.contains(x) || f.disconnects.contains(x);
    };
    // Three outcomes: none while the setup has reported nothing for the agent, true for success,
    // false for failure.
    const auto result = [&](const QString& x) -> std::optional<bool> {
        const auto found = f.results.find(x);
        return found == f.results.end() ? std::nullopt : std::optional<bool>(found->second);
    };
    // An unknown id and a known id without a connector state both come back as none.
    const auto configured = [&](const QString& x) -> std::optional<bool> {
        const auto found = f.connectorsConfigured.find(x);
        return found == f.connectorsConfigured.end() ? std::nullopt : found->second;
    };
    const bool foreign = has(f.foreign, id);
    const bool pending = has(f.connectorsPending, id);

    t.name = d ? QStringLiteral("Claude") : h.name;
    t.installed = h.installed;
    t.anySelected = selected(id) || (d && selected(d->harness));
    // Only agents in the plan count as running; one that is already set up and stays selected
    // keeps its normal status while others change.
    t.running = f.setup == SetupCase::running && (inPlan(id) || (d && inPlan(d->harness)));
    t.choosable = h.installed && (f.setup == SetupCase::idle || f.setup == SetupCase::failed);
    t.desktopForeign = d && has(f.foreign, d->harness);
    // This asks whether a result exists, not whether it is good: a stored false counts too. The
    // comparison with false below is what finds failures, and a missing result does not equal
    // false.
    const bool hasResult = result(id) || (d && result(d->harness));
    // One failed half is enough to mark the whole tile as failed.
    const bool failedResult = result(id) == false || (d && result(d->harness) == false);
    const bool eitherConnected = h.connected || (d && d->connected);

    // The first match wins. Results come before running, so an agent that is finished shows its
    // outcome while the rest of the setup still runs. Foreign comes before connected, so a
    // connected agent of another account reads "Other account" and not "Configured".
    if (!h.installed)
        t.status = QStringLiteral("Not installed");
    else if (failedResult)
        t.status = QStringLiteral("Didn't change");
    else if (hasResult)
        t.status = eitherConnected ? QStringLiteral("Configured") : QStringLiteral("Disconnected");
    else if (t.running && d)
        t.status = (connects(id) && foreign) || (connects(d->harness) && t.desktopForeign)
                       ? QStringLiteral("Updating\u2026")
                   : connects(id) || connects(d->harness) ? QStringLiteral("Connecting\u2026")
                                                          : QStringLiteral("Disconnecting\u2026");
    else if (t.running)
        t.status = foreign       ? QStringLiteral("Updating\u2026")
                   : h.connected ? QStringLiteral("Disconnecting\u2026")
                                 : QStringLiteral("Connecting\u2026");
    else if (foreign)
        t.status = QStringLiteral("Other account");
    else if (h.connected && selected(id))
        t.status = pending ? QStringLiteral("Needs update") : QStringLiteral("Configured");
    else if (h.connected)
        t.status = QStringLiteral("Will disconnect");
    else
        t.status = selected(id) ? QStringLiteral("Selected") : QStringLiteral("Not selected");

    // The summary describes the selection, and connections matter only when neither half is
    // selected. With the CLI off and the app on it reads "Desktop only"; with both off and one
    // still connected, "Will disconnect".
    if (d) {
        const bool cli = selected(id), app = selected(d->harness);
        t.claudeSummary = cli && app        ? QStringLiteral("CLI + Desktop")
                          : cli             ? QStringLiteral("CLI only")
                          : app             ? QStringLiteral("Desktop only")
                          : eitherConnected ? QStringLiteral("Will disconnect")
                                            : QStringLiteral("Not selected");
    } else {
        t.claudeSummary = selected(id)  ? QStringLiteral("CLI only")
                          : h.connected ? QStringLiteral("Will disconnect")
                                        : QStringLiteral("Not selected");
    }
    // Once a setup runs or has reported, progress or outcome replaces the summary.
    t.showsSummary = d && !t.running && !hasResult;

    // Foreign connections are left out. Either half suffices: with the CLI selected and a
    // connected desktop app deselected, the summary says "CLI only" while the colour still marks
    // the disconnection.
    const bool willDisconnect = (h.connected && !foreign && !selected(id)) ||
                                (d && d->connected && !t.desktopForeign && !selected(d->harness));
    // The yellow branches require that no result exists, so after a setup the colour falls through
    // to the failure, disconnection or muted case. A foreign agent nobody selected stays muted,
    // since nothing will change for it.
    if ((foreign || t.desktopForeign) && !hasResult)
        t.statusColor = t.anySelected ? Colors::pelmYellow() : Colors::muted();
    else if (!hasResult && h.connected && selected(id) && pending)
        t.statusColor = Colors::pelmYellow();
    else if (!hasResult && d && d->connected && selected(d->harness) &&
             has(f.connectorsPending, desktopID))
        t.statusColor = Colors::pelmYellow();
    else if (failedResult)
        t.statusColor = Colors::problem();
    else if (willDisconnect && h.installed)
        t.statusColor = Colors::problem();
    else
        t.statusColor = Colors::muted();

    if (h.installed && t.anySelected && !failedResult) {
        // A selected half needs a change if it belongs to another account, or if it is connected
        // but its connectors are pending.
        const bool changePending =
            (selected(id) && (foreign || (h.connected && pending))) ||
            (d && selected(d->harness) &&
             (t.desktopForeign || (d->connected && has(f.connectorsPending, desktopID))));
        // The final true is reached only when the CLI alone is selected and connected, because
        // anySelected holds here. With both halves selected, both must be connected: a connected
        // CLI beside an unconnected app gives false.
        const bool connectedLook = selected(id) && !h.connected ? false
                                   : d && selected(d->harness)  ? d->connected
                                                                : true;
        // A result ends the Update badge even if the change still looks pending; from then on the
        // connection alone decides between Check and None.
        t.badge = changePending && !hasResult ? Badge::Update
                  : connectedLook             ? Badge::Check
                                              : Badge::None;
    }

    // Not installed wins over selection, so such a tile stays at 0.38 even if its id is selected.
    t.opacity = !h.installed ? 0.38 : t.anySelected ? 1 : 0.5;
    t.grey = !h.installed;
    t.beta = id == QLatin1String("hermes") || id == QLatin1String("conductor");
    t.cliChecked = selected(id);
    t.desktopChecked = d && selected(d->harness);
    t.accessibleValue = t.showsSummary ? t.claudeSummary : t.status;
    if (h.installed) {
        const std::optional<bool> c = configured(id);
        // Foreign is tested before connected. A connected agent of this account whose connectors
        // are not configured reads "Corvane on. Connectors off."
        t.hint = QStringLiteral("Corvane ") +
                 (foreign       ? QStringLiteral("set up for another account")
                  : h.connected ? QStringLiteral("on")
                                : QStringLiteral("off")) +
                 QStringLiteral(". Connectors ") +
                 (!c   ? QStringLiteral("not available.")
                  : *c ? QStringLiteral("on.")
                       : QStringLiteral("off."));
    }

    // Builds the hover card for one harness, used for both halves. A foreign agent counts as
    // routed elsewhere, not as routed, and as planned even when it is not selected.
    const auto detail = [&](const Harness& x, bool xForeign, bool planned, bool padded) {
        SetupDetail s;
        s.routing = x.connected && !xForeign;
        s.routingElsewhere = xForeign;
        s.routingPlanned = planned || xForeign;
        s.connectors = configured(x.harness);
        // The planned value exists only where the present one is known. Selecting an agent plans
        // its connectors on; deselecting it keeps them as they are, so true stays true.
        if (s.connectors)
            s.connectorsPlanned = selected(x.harness) ? true : *s.connectors;
        s.padded = padded;
        return s;
    };
    t.detail = detail(h, foreign, selected(id) && h.installed, !d);
    if (d)
        t.desktopDetail = detail(*d, t.desktopForeign, selected(d->harness), false);
    return t;
}
