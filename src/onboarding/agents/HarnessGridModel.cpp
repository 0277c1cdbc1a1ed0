/*
 * Puts the harnesses in display order, turns them into tile cells and hands those to QML one map
 * at a time. cells() keeps the built tiles for one revision, and the count and layout properties,
 * tile() and toggle() all read through it, so they work from the same list. The layout depends on
 * nothing but the number of tiles.
 */
#include "onboarding/agents/HarnessGridModel.h"

#include "ui/Colors.h"

#include <algorithm>
#include <cmath>

namespace {

const QString claudeCode = QStringLiteral("claude-code");
const QString desktopID = QStringLiteral("desktop");

} // namespace

// Fewer than 4 tiles keep the big defaults in one row; from 4 on there are two rows, and an odd
// tile adds a column. For 11 tiles: 6 columns, 6 * 108 + 5 * 14 = 718 wide, 782 with the side
// padding, and 2 * 132 + 14 + 10 = 288 high. Five tiles need 416 and so get the minimum of 680.
HarnessGridModel::Layout HarnessGridModel::layout(int count) {
    Layout l;
    l.big = count < 4;
    l.rows = l.big ? 1 : 2;
    if (!l.big) {
        l.tileWidth = 108;
        l.tileHeight = 132;
        l.iconSize = 88;
        l.badgeSize = 22;
    }
    l.columns = l.big ? count : (count + 1) / 2;
    l.stripHeight = l.rows * l.tileHeight + (l.big ? 0 : spacing) + topPadding;
    // With no tiles, the max keeps the number of gaps at 0 instead of -1.
    const double tiles = l.columns * l.tileWidth + std::max(l.columns - 1, 0) * spacing;
    l.contentWidth = std::max(minimumWidth, tiles + 2 * sidePadding);
    return l;
}

std::vector<Harness> HarnessGridModel::ordered(const std::vector<Harness>& harnesses) {
    std::vector<Harness> rows = HarnessSetupPlan::detected(harnesses);
    for (const Harness& row : harnesses)
        if (!row.installed)
            rows.push_back(row);
    // The desktop app's row is dropped when Claude Code is installed and its tile can carry it;
    // otherwise the row stays as a tile of its own.
    const bool claudeInstalled = std::any_of(rows.begin(), rows.end(), [](const Harness& h) {
        return h.harness == claudeCode && h.installed;
    });
    if (claudeInstalled)
        std::erase_if(rows, [](const Harness& h) { return h.harness == desktopID; });
    return rows;
}

std::optional<Harness> HarnessGridModel::desktopHarness(const std::vector<Harness>& harnesses) {
    const auto found = std::find_if(harnesses.begin(), harnesses.end(),
                                    [](const Harness& h) { return h.harness == desktopID; });
    return found == harnesses.end() ? std::nullopt : std::optional<Harness>(*found);
}

std::vector<HarnessTileCell> HarnessGridModel::tiles(const std::vector<Harness>& harnesses,
                                                     const HarnessTileCell::Flow& flow) {
    const std::vector<Harness> rows = ordered(harnesses);
    // Looked up in the full list, since ordered() may have removed the row.
    const std::optional<Harness> desktop = desktopHarness(harnesses);
    // The same limit as in layout(), which sizes the tiles from this count, so the two must change
    // together.
    const bool big = rows.size() < 4;
    std::vector<HarnessTileCell> cells;
    cells.reserve(rows.size());
    for (const Harness& row : rows) {
        std::optional<Harness> companion;
        if (row.harness == claudeCode && desktop && desktop->installed)
            companion = desktop;
        cells.push_back(HarnessTileCell::make(row, companion, big, flow));
    }
    return cells;
}

const std::vector<HarnessTileCell>& HarnessGridModel::cells() const {
    // A new revision replaces the vector, so a reference from an earlier call must not be kept
    // across a model change.
    if (!cache_ || cache_->first != revision()) {
        const OnboardingModel* m = model();
        cache_.emplace(revision(), m ? tiles(m->agents().harnesses(), HarnessTileCell::Flow::of(*m))
                                     : std::vector<HarnessTileCell>());
    }
    return cache_->second;
}

QVariantMap HarnessGridModel::tile(int index) const {
    const std::vector<HarnessTileCell>& all = cells();
    // An index outside the current list gives an empty map.
    if (index < 0 || index >= int(all.size()))
        return {};
    const HarnessTileCell& t = all[std::size_t(index)];
    const Layout l = layout(int(all.size()));
    return {
        {QStringLiteral("id"), t.harness.harness},
        {QStringLiteral("name"), t.name},
        {QStringLiteral("iconSize"), l.iconSize},
        {QStringLiteral("badgeSize"), l.badgeSize},
        {QStringLiteral("line"), t.showsSummary ? t.claudeSummary : t.status},
        {QStringLiteral("chevron"), t.showsSummary},
        {QStringLiteral("lineColor"),
         t.showsSummary && t.anySelected ? Colors::wash(0.88) : t.statusColor},
        {QStringLiteral("lineMedium"), t.showsSummary && t.anySelected},
        {QStringLiteral("badge"), int(t.badge)},
        {QStringLiteral("opacity"), t.opacity},
        {QStringLiteral("grey"), t.grey},
        {QStringLiteral("beta"), t.beta},
        {QStringLiteral("choosable"), t.choosable},
        {QStringLiteral("companion"), t.desktop.has_value()},
        {QStringLiteral("desktopID"), t.desktop ? t.desktop->harness : QString()},
        {QStringLiteral("cliChecked"), t.cliChecked},
        {QStringLiteral("desktopChecked"), t.desktopChecked},
        {QStringLiteral("accessibleValue"), t.accessibleValue},
        {QStringLiteral("hint"), t.hint},
        {QStringLiteral("hoverable"), t.installed},
        {QStringLiteral("detail"), t.detail.lines()},
        {QStringLiteral("desktopDetail"),
         t.desktopDetail ? t.desktopDetail->lines() : QVariantMap()},
    };
}

void HarnessGridModel::toggle(const QString& id) {
    OnboardingModel* m = model();
    if (!m)
        return;
    // Only an agent a shown tile can choose: its own id or its companion's.
    for (const HarnessTileCell& t : cells())
        if (t.choosable && (t.harness.harness == id || (t.desktop && t.desktop->harness == id))) {
            // Returning at once matters: the toggle may move the revision and have the cache
            // rebuilt, which would leave this loop walking a vector that is gone.
            m->toggle(id);
            return;
        }
}
