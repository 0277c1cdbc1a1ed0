#pragma once

#include "cli/CatalogConnector.h"
#include "setup/ConnectorCatalog.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>

// The round state badge in a connector tile's corner: what it shows and in which colours.
// Capitalised: QML reads only enum keys that begin with a capital.
namespace ConnectorBadge {
Q_NAMESPACE
QML_ELEMENT
enum class Kind { None, Symbol, Spinner };
Q_ENUM_NS(Kind)
enum class Colours { OnYellow, OnLine, OnButtonFill };
Q_ENUM_NS(Colours)
} // namespace ConnectorBadge

// How a connector tile shows its state: the badge with the pointer away and over it, the tooltip
// (also the accessibility value), the accessibility label and hint, and whether it is lit (full
// colour) and can be clicked.
struct ConnectorTileCell {
    struct Badge {
        using Kind = ConnectorBadge::Kind;
        using Colours = ConnectorBadge::Colours;
        Kind kind = Kind::None;
        QString symbol;
        Colours colours = Colours::OnYellow;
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
