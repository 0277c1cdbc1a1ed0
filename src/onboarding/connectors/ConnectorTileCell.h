#pragma once

#include "cli/CatalogConnector.h"
#include "setup/ConnectorCatalog.h"

#include <QString>
#include <optional>

// How a connector tile shows its state: the badge with the pointer away and over it, the tooltip
// (also the accessibility value), the accessibility label and hint, and whether it is lit (full
// colour) and can be clicked.
struct ConnectorTileCell {
    struct Badge {
        enum class Kind { none, symbol, spinner };
        Kind kind = Kind::none;
        QString symbol;
        enum class Colours { onYellow, onLine, onButtonFill };
        Colours colours = Colours::onYellow;
        bool operator==(const Badge&) const = default;
    };

    ConnectorCatalog::Tile tile = ConnectorCatalog::Tile::available;
    Badge away;
    Badge over;
    QString tooltip;
    QString label;
    QString hint;
    bool lit = false;
    bool clickable = false;
    std::optional<QString> releaseLabel;
    bool operator==(const ConnectorTileCell&) const = default;

    static ConnectorTileCell make(const CatalogConnector& connector, bool working, bool waiting);

    // The logo's dimming: full when lit, brighter under the pointer when it can be clicked.
    double saturation(bool hovered) const;
    double opacity(bool hovered) const;
    double scale(bool hovered) const;
};
