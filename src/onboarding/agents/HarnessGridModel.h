#pragma once

#include "onboarding/agents/HarnessTileCell.h"
#include "onboarding/window/OnboardingPageModel.h"

#include <QString>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>
#include <vector>

// The agent grid: the agents in display order with the Claude desktop app folded into the
// Claude Code tile, in one row of big tiles or two rows of small ones filled column by column,
// in a strip that scrolls sideways.
class HarnessGridModel : public OnboardingPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY changed)
    Q_PROPERTY(bool big READ big NOTIFY changed)
    Q_PROPERTY(int rowCount READ rowCount NOTIFY changed)
    Q_PROPERTY(int columns READ columns NOTIFY changed)
    Q_PROPERTY(double tileWidth READ tileWidth NOTIFY changed)
    Q_PROPERTY(double tileHeight READ tileHeight NOTIFY changed)
    Q_PROPERTY(double stripHeight READ stripHeight NOTIFY changed)
    Q_PROPERTY(double contentWidth READ contentWidth NOTIFY changed)
    // Moves whenever a tile may show something else.
    Q_PROPERTY(int revision READ revision NOTIFY changed)

public:
    // The fixed lengths of the strip, in points.
    static constexpr double spacing = 14;
    static constexpr double sidePadding = 32;
    static constexpr double topPadding = 10;
    static constexpr double minimumWidth = 680;
    static constexpr double bleed = 120;

    struct Layout {
        bool big = true;
        int rows = 1;
        int columns = 0;
        double tileWidth = 140, tileHeight = 164, iconSize = 120, badgeSize = 26;
        double stripHeight = 174;
        double contentWidth = minimumWidth;
        bool operator==(const Layout&) const = default;
    };
    static Layout layout(int count);

    // Installed agents first, then the others, each in the CLI's order; without the desktop
    // app's row when Claude Code is installed.
    static std::vector<Harness> ordered(const std::vector<Harness>& harnesses);
    static std::optional<Harness> desktopHarness(const std::vector<Harness>& harnesses);
    static std::vector<HarnessTileCell> tiles(const std::vector<Harness>& harnesses,
                                              const HarnessTileCell::Flow& flow);

    using OnboardingPageModel::OnboardingPageModel;

    int count() const { return int(cells().size()); }
    bool big() const { return layout(count()).big; }
    int rowCount() const { return layout(count()).rows; }
    int columns() const { return layout(count()).columns; }
    double tileWidth() const { return layout(count()).tileWidth; }
    double tileHeight() const { return layout(count()).tileHeight; }
    double stripHeight() const { return layout(count()).stripHeight; }
    double contentWidth() const { return layout(count()).contentWidth; }

    // Tile i in display order for QML: id, name, iconSize, badgeSize, line (the status line's
    // text), chevron, lineColor, lineMedium, badge (a HarnessTileBadge), opacity, grey,
    // beta, choosable, companion, desktopID, cliChecked, desktopChecked, accessibleValue, hint,
    // hoverable, detail and desktopDetail (SetupDetail::lines()).
    Q_INVOKABLE QVariantMap tile(int index) const;
    // A click on a tile (without a companion) or on a row of the Claude tile's menu.
    Q_INVOKABLE void toggle(const QString& id);

private:
    const std::vector<HarnessTileCell>& cells() const;

    mutable std::optional<std::pair<int, std::vector<HarnessTileCell>>> cache_;
};
