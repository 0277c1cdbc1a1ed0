/*
 * Checks how a list of agents becomes a grid of tiles and what a tile says. The helpers build
 * agents and a Flow, which carries the selection, the plan derived from it and the state of the
 * setup. HarnessGridModel orders the agents, folds the desktop app into the CLI's tile and sizes
 * the grid, while HarnessTileCell::make turns one agent and the Flow into texts, colours, badge
 * and opacity. A Flow's plan is fixed when it is built, so tests that change its fields or an
 * agent later see the old plan with the new state. SetupDetail's lines, which show the state now
 * and after the setup, are tested both through a tile and on their own.
 */
#include "onboarding/agents/HarnessGridModel.h"

#include "support/QtPrinters.h"
#include "ui/Colors.h"

#include <gtest/gtest.h>

namespace {

using Flow = HarnessTileCell::Flow;
using Badge = HarnessTileCell::Badge;
using SetupCase = OnboardingSetup::Case;

// By default the agent is installed but not connected, the state of one that can be newly set up.
// An id without a special name serves as its own name, which is enough for ids like "x".
Harness agent(const QString& id, bool installed = true, bool connected = false) {
    Harness h;
    h.harness = id;
    h.name = id == "claude-code" ? "Claude Code" : id == "desktop" ? "Claude Desktop" : id;
    h.installed = installed;
    h.connected = connected;
    return h;
}

QStringList ids(const std::vector<Harness>& rows) {
    QStringList out;
    for (const Harness& h : rows)
        out << h.harness;
    return out;
}

// The flow with a plan made from the rows and the selection, as the model makes it.
Flow flow(const std::vector<Harness>& rows, std::set<QString> selected,
          std::set<QString> foreign = {}) {
    // Only the selection, the foreign set and the plan are filled in. Setup state, results and
    // connector fields keep their defaults until a test sets them.
    Flow f;
    f.selected = std::move(selected);
    f.foreign = std::move(foreign);
    // The plan has to read the sets from f: the parameters were moved from above and can no longer
    // be relied on to hold their ids.
    const HarnessSetupPlan plan(rows, f.selected, f.foreign);
    f.connects = plan.connects;
    f.disconnects = plan.disconnects;
    return f;
}

TEST(HarnessGridModel, OneRowOfBigTilesUpToThreeThenTwoRowsFilledByColumn) {
    const HarnessGridModel::Layout three = HarnessGridModel::layout(3);
    EXPECT_TRUE(three.big);
    EXPECT_EQ(three.rows, 1);
    EXPECT_EQ(QSizeF(three.tileWidth, three.tileHeight), QSizeF(140, 164));
    EXPECT_EQ(three.iconSize, 120);
    EXPECT_EQ(three.badgeSize, 26);
    EXPECT_EQ(three.stripHeight, 174);
    EXPECT_EQ(three.contentWidth, 680);

    const HarnessGridModel::Layout four = HarnessGridModel::layout(4);
    EXPECT_FALSE(four.big);
    EXPECT_EQ(four.rows, 2);
    EXPECT_EQ(four.columns, 2);
    EXPECT_EQ(QSizeF(four.tileWidth, four.tileHeight), QSizeF(108, 132));
    EXPECT_EQ(four.iconSize, 88);
    EXPECT_EQ(four.badgeSize, 22);
    // Two rows of 132 take 264, which leaves 24 for the spacing; the single big row of 164 leaves
    // 10.
    EXPECT_EQ(four.stripHeight, 288);
    // Each column past what fits adds a tile and a gap.
    EXPECT_EQ(HarnessGridModel::layout(12).columns, 6);
    // Twelve agents in two rows make 6 columns, so the width is 64 + 648 + 70 = 782. Two more
    // agents add one column, 108 + 14 = 122. With three agents the width was 680.
    EXPECT_EQ(HarnessGridModel::layout(12).contentWidth, 64 + 6 * 108 + 5 * 14);
    EXPECT_EQ(HarnessGridModel::layout(14).contentWidth - HarnessGridModel::layout(12).contentWidth,
              122);
}

TEST(HarnessGridModel, InstalledFirstAndTheDesktopAppFoldedIntoTheClaudeTile) {
    const std::vector<Harness> listed{agent("codex", false), agent("claude-code"), agent("pi"),
                                      agent("desktop")};
    // The missing "codex" moves behind the installed ones, which keep their listed order.
    // "desktop" gets no place of its own because "claude-code" is installed and takes it in.
    EXPECT_EQ(ids(HarnessGridModel::ordered(listed)), (QStringList{"claude-code", "pi", "codex"}));

    struct Case {
        const char* name;
        // These two flags say which of the pair is installed. "codex" is installed in all rows, so
        // it shows where a missing agent is sorted to.
        bool claude, desktop;
        QStringList tiles;
        bool companion;
        QString claudeName;
    };
    const Case cases[] = {
        // Both installed: one "Claude" tile that opens the CLI/Desktop choice.
        {"both", true, true, {"claude-code", "codex"}, true, "Claude"},
        // The desktop row there but not installed: no companion, no tile of its own.
        {"no desktop", true, false, {"claude-code", "codex"}, false, "Claude Code"},
        // Claude Code missing: the desktop app keeps its tile and also folds in.
        {"no claude", false, true, {"codex", "desktop", "claude-code"}, true, "Claude"},
    };
    for (const Case& c : cases) {
        const std::vector<Harness> rows{agent("claude-code", c.claude), agent("codex"),
                                        agent("desktop", c.desktop)};
        // Nothing is selected, so the tile names and the companion must follow from what is
        // installed alone.
        const auto tiles = HarnessGridModel::tiles(rows, flow(rows, {}));
        QStringList shown;
        for (const HarnessTileCell& t : tiles)
            shown << t.harness.harness;
        EXPECT_EQ(shown, c.tiles) << c.name;
        const auto claude = std::find_if(tiles.begin(), tiles.end(), [](const auto& t) {
            return t.harness.harness == "claude-code";
        });
        // The iterator is dereferenced below, so a missing tile has to end the test here instead
        // of reading past the end.
        ASSERT_NE(claude, tiles.end());
        EXPECT_EQ(claude->desktop.has_value(), c.companion) << c.name;
        EXPECT_EQ(claude->name, c.claudeName) << c.name;
        EXPECT_EQ(claude->showsSummary, c.companion) << c.name;
        // Having the companion does not make the tile choosable: with only the desktop app
        // installed it carries the summary, yet choosable stays false.
        EXPECT_EQ(claude->choosable, c.claude) << c.name;
    }
}

TEST(HarnessTileCell, StatusColourBadgeAndDimmingOfEachChoice) {
    struct Case {
        const char* name;
        Harness h;
        std::set<QString> selected;
        std::set<QString> foreign;
        // Goes into connectorsPending after the plan is made, because flow() has no parameter for
        // it.
        std::set<QString> pending;
        QString status;
        QColor colour;
        Badge badge;
        double opacity;
    };
    const QColor yellow = Colors::pelmYellow(), problem = Colors::problem(),
                 muted = Colors::muted();
    // The rows also fix which state wins. A missing agent reads "Not installed" although it is
    // selected, pending connectors turn "Configured" into "Needs update", and a foreign connection
    // reads "Other account" whether chosen or not. Dropping a connection of one's own gives "Will
    // disconnect" in the problem colour; dropping a foreign one stays muted.
    const Case cases[] = {
        {"missing", agent("x", false), {"x"}, {}, {}, "Not installed", muted, Badge::None, 0.38},
        {"chosen, new", agent("x"), {"x"}, {}, {}, "Selected", muted, Badge::None, 1},
        {"not chosen", agent("x"), {}, {}, {}, "Not selected", muted, Badge::None, 0.5},
        {"connected", agent("x", true, true), {"x"}, {}, {}, "Configured", muted, Badge::Check, 1},
        {"needs connectors",
         agent("x", true, true),
         {"x"},
         {},
         {"x"},
         "Needs update",
         yellow,
         Badge::Update,
         1},
        {"will disconnect",
         agent("x", true, true),
         {},
         {},
         {},
         "Will disconnect",
         problem,
         Badge::None,
         0.5},
        {"other account, chosen",
         agent("x", true, true),
         {"x"},
         {"x"},
         {},
         "Other account",
         yellow,
         Badge::Update,
         1},
        {"other account, not chosen",
         agent("x", true, true),
         {},
         {"x"},
         {},
         "Other account",
         muted,
         Badge::None,
         0.5},
    };
    for (const Case& c : cases) {
        const std::vector<Harness> rows{c.h};
        Flow f = flow(rows, c.selected, c.foreign);
        f.connectorsPending = c.pending;
        // No companion is passed, which is why showsSummary is expected to be false for all rows.
        const HarnessTileCell t = HarnessTileCell::make(c.h, std::nullopt, true, f);
        EXPECT_EQ(t.status, c.status) << c.name;
        EXPECT_EQ(t.statusColor, c.colour) << c.name;
        EXPECT_EQ(t.badge, c.badge) << c.name;
        EXPECT_EQ(t.opacity, c.opacity) << c.name;
        // Grey depends on the installation alone. A tile that is merely not chosen is dimmed to
        // 0.5 but keeps its colours.
        EXPECT_EQ(t.grey, !c.h.installed) << c.name;
        EXPECT_FALSE(t.showsSummary) << c.name;
    }
}

TEST(HarnessTileCell, TheSetupsProgressAndResultsReplaceTheChoiceTexts) {
    // One agent for each kind of change: x is new and selected, y is connected but not selected,
    // and z is connected and selected but belongs to another account. They should read as
    // connecting, disconnecting and updating.
    const Harness fresh = agent("x"), old = agent("y", true, true), moved = agent("z", true, true);
    const std::vector<Harness> rows{fresh, old, moved};
    Flow f = flow(rows, {"x", "z"}, {"z"});
    f.setup = SetupCase::running;
    EXPECT_EQ(HarnessTileCell::make(fresh, std::nullopt, true, f).status, "Connecting\u2026");
    EXPECT_EQ(HarnessTileCell::make(old, std::nullopt, true, f).status, "Disconnecting\u2026");
    EXPECT_EQ(HarnessTileCell::make(moved, std::nullopt, true, f).status, "Updating\u2026");
    // The choice is locked while the setup runs, even for an installed agent that was choosable
    // before.
    EXPECT_FALSE(HarnessTileCell::make(fresh, std::nullopt, true, f).choosable);

    f.setup = SetupCase::done;
    // The flag tells whether that agent's change worked. For y, true therefore means it was
    // disconnected, not that it is connected.
    f.results = {{"x", true}, {"y", true}, {"z", false}};
    // The agents are copied with the connection state they have after the setup, while f keeps the
    // plan made from the old rows. That leaves both what was intended and what came of it.
    Harness connected = fresh;
    connected.connected = true;
    Harness gone = old;
    gone.connected = false;
    const HarnessTileCell done = HarnessTileCell::make(connected, std::nullopt, true, f);
    EXPECT_EQ(done.status, "Configured");
    EXPECT_EQ(done.badge, Badge::Check);
    EXPECT_EQ(HarnessTileCell::make(gone, std::nullopt, true, f).status, "Disconnected");
    const HarnessTileCell unchanged = HarnessTileCell::make(moved, std::nullopt, true, f);
    // z is still connected, but its failed result outranks the connection: no "Configured" and no
    // check badge.
    EXPECT_EQ(unchanged.status, "Didn't change");
    EXPECT_EQ(unchanged.statusColor, Colors::problem());
    EXPECT_EQ(unchanged.badge, Badge::None);
}

TEST(HarnessTileCell, TheClaudeTileSumsUpItsTwoChoices) {
    const Harness cli = agent("claude-code", true, false);
    const Harness app = agent("desktop", true, true);
    const std::vector<Harness> rows{cli, app};
    struct Case {
        std::set<QString> selected;
        QString summary;
        // The ticks follow the selection, not the connection: the desktop app is connected in all
        // rows but ticked only where it is selected.
        bool cliChecked, desktopChecked;
        double opacity;
    };
    // With "claude-code" alone the connected desktop app is dropped too, yet the tile still says
    // "CLI only" at full opacity. The warning appears only when neither is selected, and then the
    // tile is dimmed to 0.5.
    const Case cases[] = {
        {{"claude-code", "desktop"}, "CLI + Desktop", true, true, 1},
        {{"claude-code"}, "CLI only", true, false, 1},
        {{"desktop"}, "Desktop only", false, true, 1},
        // The desktop app is connected, so choosing neither disconnects it.
        {{}, "Will disconnect", false, false, 0.5},
    };
    for (const Case& c : cases) {
        const HarnessTileCell t = HarnessTileCell::make(cli, app, true, flow(rows, c.selected));
        EXPECT_EQ(t.claudeSummary, c.summary);
        EXPECT_TRUE(t.showsSummary);
        // Screen readers get the summary as the value, so both must change together.
        EXPECT_EQ(t.accessibleValue, c.summary);
        EXPECT_EQ(t.cliChecked, c.cliChecked);
        EXPECT_EQ(t.desktopChecked, c.desktopChecked);
        EXPECT_EQ(t.opacity, c.opacity);
    }
    const HarnessTileCell neither = HarnessTileCell::make(cli, app, true, flow(rows, {}));
    EXPECT_EQ(neither.statusColor, Colors::problem());
    // While it runs, the tile tells the change of either.
    Flow running = flow(rows, {"claude-code", "desktop"});
    running.setup = SetupCase::running;
    const HarnessTileCell connecting = HarnessTileCell::make(cli, app, true, running);
    EXPECT_FALSE(connecting.showsSummary);
    EXPECT_EQ(connecting.status, "Connecting\u2026");
}

TEST(HarnessTileCell, HintAndHoverCardTellTheStateNowAndAfter) {
    Harness h = agent("codex", true, true);
    Flow f = flow({h}, {"codex"});
    // An entry of false means the connectors are known to be off. That differs from having no
    // entry, which the second half of this test covers.
    f.connectorsConfigured = {{"codex", false}};
    HarnessTileCell t = HarnessTileCell::make(h, std::nullopt, true, f);
    EXPECT_EQ(t.hint, "Corvane on. Connectors off.");
    // After the title and the icon come whether the line is lit, the state now, and the state
    // after the setup. The last is empty when nothing will change, as here, where routing is on
    // and stays on.
    EXPECT_EQ(t.detail.routingLine(),
              (SetupDetail::Line{"Corvane", "arrow.triangle.branch", true, "On", std::nullopt}));
    // Chosen: the connectors go on with the setup.
    EXPECT_EQ(t.detail.connectorsLine(),
              (SetupDetail::Line{"Connectors", "puzzlepiece.extension.fill", true, "Off", "On"}));

    f.connectorsConfigured.clear();
    // Only these fields change; connects and disconnects stay as flow() made them for an agent of
    // this account.
    f.foreign = {"codex"};
    t = HarnessTileCell::make(h, std::nullopt, true, f);
    EXPECT_EQ(t.hint, "Corvane set up for another account. Connectors not available.");
    EXPECT_EQ(t.detail.routingLine().now, "Other account");
    EXPECT_EQ(t.detail.routingLine().planned, "On");
    // With no entry for the agent the state is unknown, so the line shows a dash and promises no
    // change.
    EXPECT_EQ(t.detail.connectorsLine().now, "\u2014");
    EXPECT_EQ(t.detail.connectorsLine().planned, std::nullopt);

    // An agent that is not installed has no state to tell, so its hint is empty rather than a text
    // saying "off".
    EXPECT_EQ(HarnessTileCell::make(agent("pi", false), std::nullopt, true, flow({}, {})).hint, "");
}

TEST(SetupDetail, EachRoutingStateReadsAsTheCardShowsIt) {
    struct Case {
        bool routing, elsewhere, planned;
        QString now;
        std::optional<QString> after;
        bool lit;
    };
    // The line is lit by the plan and not by the present state: off but planned is lit, on but to
    // be removed is not. A second state is given only when it differs from the first, so on and
    // planned shows just "On". "Other account" hides whether routing is on, and always differs
    // from what is planned.
    const Case cases[] = {
        {false, false, false, "Off", std::nullopt, false},
        {false, false, true, "Off", "On", true},
        {true, false, true, "On", std::nullopt, true},
        {true, false, false, "On", "Off", false},
        {false, true, true, "Other account", "On", true},
        {true, true, false, "Other account", "Off", false},
    };
    for (const Case& c : cases) {
        SetupDetail d;
        d.routing = c.routing;
        d.routingElsewhere = c.elsewhere;
        d.routingPlanned = c.planned;
        const SetupDetail::Line line = d.routingLine();
        EXPECT_EQ(line.now, c.now) << c.routing << c.elsewhere << c.planned;
        EXPECT_EQ(line.planned, c.after) << c.routing << c.elsewhere << c.planned;
        EXPECT_EQ(line.lit, c.lit) << c.routing << c.elsewhere << c.planned;
    }
    // One connector state missing: a dash, never an arrow.
    SetupDetail d;
    d.connectors = true;
    EXPECT_EQ(d.connectorsLine().now, "\u2014");
    // Setting connectors alone does not light the line either.
    EXPECT_FALSE(d.connectorsLine().lit);
}

} // namespace
