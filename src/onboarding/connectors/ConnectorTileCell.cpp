/*
 * Translates a connector's state into the look of its tile. The catalog picks the tile state and
 * whether it can be clicked; make() then fills in badges, words and lighting for that state. The
 * dimming and scale methods combine those stored flags with the pointer's position, so a cell
 * needs rebuilding only when the connector's state changes.
 */
#include "onboarding/connectors/ConnectorTileCell.h"

ConnectorTileCell ConnectorTileCell::make(const CatalogConnector& connector, bool working,
                                          bool waiting) {
    using Tile = ConnectorCatalog::Tile;
    using Kind = Badge::Kind;
    using Colours = Badge::Colours;
    ConnectorTileCell look;
    look.tile = ConnectorCatalog::tile(connector, working, waiting);
    look.clickable = ConnectorCatalog::clickable(look.tile);
    look.releaseLabel = connector.releaseLabel();
    const Badge check{Kind::Symbol, QStringLiteral("checkmark"), Colours::OnYellow};
    const Badge lock{Kind::Symbol, QStringLiteral("lock.fill"), Colours::OnButtonFill};
    const Badge spinner{Kind::Spinner, {}, Colours::OnButtonFill};
    switch (look.tile) {
    case Tile::connected:
        // At rest the badge shows the state, and under the pointer it shows what a click would do.
        look.away = check;
        look.over = {Kind::Symbol, QStringLiteral("minus"), Colours::OnLine};
        look.tooltip = QStringLiteral("Connected. Click to disconnect.");
        look.lit = true;
        break;
    // The away badge keeps its default kind, None, so a badge appears only under the pointer.
    case Tile::available:
        look.over = {Kind::Symbol, QStringLiteral("plus"), Colours::OnYellow};
        look.tooltip = QStringLiteral("Click to connect.");
        break;
    case Tile::waiting:
        look.away = look.over = spinner;
        look.tooltip = QStringLiteral("Finish in your browser. Click to open it again.");
        break;
    case Tile::working:
        look.away = look.over = spinner;
        // While working, the connected flag still tells the direction: a connected tile is
        // disconnecting and stays lit, an unconnected one is connecting and stays dim.
        look.tooltip = connector.connected ? QStringLiteral("Disconnecting\u2026")
                                           : QStringLiteral("Connecting\u2026");
        look.lit = connector.connected;
        break;
    case Tile::adminOnly:
        look.away = look.over = lock;
        look.tooltip = QStringLiteral("Ask your admin to connect it.");
        break;
    case Tile::managed:
        look.away = look.over = check;
        look.tooltip = QStringLiteral("Provided by your company.");
        look.lit = true;
        break;
    case Tile::setupRequired:
        look.away = look.over = lock;
        look.tooltip = QStringLiteral("Your admin needs to set it up first.");
        break;
    }
    // A tile that cannot be clicked keeps an empty hint.
    if (look.clickable)
        look.hint = look.tile == Tile::connected
                        ? QStringLiteral("Disconnects it, here and in other Pelm products.")
                        : QStringLiteral("Connects it.");
    look.label = connector.title;
    if (look.releaseLabel)
        look.label += QStringLiteral(", ") + *look.releaseLabel;
    return look;
}

double ConnectorTileCell::saturation(bool hovered) const {
    // The condition groups as lit, or clickable and hovered; hovering a tile that cannot be
    // clicked leaves it at 0.55.
    return lit || (clickable && hovered) ? 1 : 0.55;
}

double ConnectorTileCell::opacity(bool hovered) const {
    if (lit)
        return 1;
    return clickable && hovered ? 0.95 : 0.68;
}

double ConnectorTileCell::scale(bool hovered) const {
    // Lighting plays no part here: a lit tile that cannot be clicked does not grow.
    return clickable && hovered ? 1.04 : 1;
}
