/*
 * Checks the functions that turn onboarding state into what a page shows, without a running model,
 * CLI or window. Most tests are tables whose rows hold the input and the whole expected value, so
 * a field that changes by accident fails its row. The connector helper gives the catalog and tile
 * tests a common plain connector, from which each case departs in one or two fields.
 */
#include "onboarding/connectors/ConnectorTileCell.h"
#include "onboarding/connectors/ConnectorsPageModel.h"
#include "onboarding/kit/PelmTile.h"
#include "onboarding/menubar/MenuPreviewFit.h"
#include "onboarding/window/OnboardingCanvasModel.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using CatalogCase = OnboardingCatalog::Case;
using Badge = ConnectorTileCell::Badge;
using Kind = Badge::Kind;

// The defaults make a connector that users can connect themselves; pass "admin" for one they
// cannot. The release channel and the two company flags keep the values the type gives them.
CatalogConnector connector(bool connected, const char* availability = "self_service") {
    CatalogConnector c;
    c.key = "notion";
    c.title = "notion";
    c.availability = availability;
    c.connected = connected;
    return c;
}

TEST(ConnectorsPageModel, SubtitleNoteAndButtonsByLoadState) {
    // This list is not empty: it holds one connector that is not connected. What matters to the
    // page is whether a connector is connected, not how many are listed.
    const std::vector<CatalogConnector> none{connector(false)};
    const std::vector<CatalogConnector> one{connector(true)};
    struct Case {
        CatalogCase load;
        bool connectorsOnly;
        std::vector<CatalogConnector> catalog;
        std::optional<QString> notice;
        bool waiting;
        ConnectorsPageModel::Content content;
    };
    const QString finding = "Finding the tools you can connect.";
    const QString loaded = "Sign in once, and they work in all your agents.";
    const QString failed = "We couldn't read your connectors.";
    // In the expected content, the first flag is true just for the row with a notice, and the
    // second just for the failed rows. A connected connector removes the skip button once the
    // catalog is loaded, but not after a failed load. In the connectors-only window the second
    // button is missing while unavailable and reads "Close" after a failure.
    const Case cases[] = {
        {CatalogCase::loading,
         false,
         {},
         {},
         false,
         {finding, {}, false, "Continue", false, "Skip for now"}},
        {CatalogCase::unavailable, true, {}, {}, false, {finding, {}, false, "Done", false, {}}},
        {CatalogCase::loaded,
         false,
         none,
         {},
         true,
         {loaded, "Finish in your browser.", false, "Continue", false, "Skip for now"}},
        // A connected connector hides "Skip for now"; a notice replaces the browser note.
        {CatalogCase::loaded,
         false,
         one,
         "Slack didn't connect.",
         true,
         {loaded, "Slack didn't connect.", true, "Continue", false, {}}},
        {CatalogCase::failed,
         false,
         one,
         {},
         false,
         {failed, {}, false, "Try again", true, "Skip for now"}},
        {CatalogCase::failed,
         true,
         none,
         {},
         false,
         {failed, {}, false, "Try again", true, "Close"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConnectorsPageModel::Content::make({c.load, {}}, c.connectorsOnly, c.catalog,
                                                     c.notice, c.waiting),
                  c.content)
            << int(c.load) << c.connectorsOnly;
}

TEST(ConnectorTileCell, EachStateShowsItsBadgeTooltipAndColour) {
    // Connected and out of the user's hands: the internal service flag turns the admin tile into a
    // lit one that cannot be clicked.
    CatalogConnector managed = connector(true, "admin");
    managed.internalService = true;
    // Differs from the plain admin connector by this flag alone, which changes the tooltip and
    // nothing else in the table.
    CatalogConnector setup = connector(false, "admin");
    setup.companySetupRequired = true;
    CatalogConnector beta = connector(false);
    beta.releaseChannel = "beta";
    // away and over are the badges without and with the pointer on the tile. They differ just for
    // the idle unconnected tile, which shows nothing until pointed at; the connected tile keeps
    // the kind but swaps the symbol, as checked after the loop.
    struct Case {
        CatalogConnector connector;
        bool working, waiting;
        Kind away, over;
        QString tooltip;
        bool lit, clickable;
    };
    const Case cases[] = {
        {connector(true), false, false, Kind::Symbol, Kind::Symbol,
         "Connected. Click to disconnect.", true, true},
        {connector(false), false, false, Kind::None, Kind::Symbol, "Click to connect.", false,
         true},
        {connector(false), false, true, Kind::Spinner, Kind::Spinner,
         "Finish in your browser. Click to open it again.", false, true},
        {connector(true), true, false, Kind::Spinner, Kind::Spinner, "Disconnecting\u2026", true,
         false},
        {connector(false), true, false, Kind::Spinner, Kind::Spinner, "Connecting\u2026", false,
         false},
        {connector(false, "admin"), false, false, Kind::Symbol, Kind::Symbol,
         "Ask your admin to connect it.", false, false},
        {managed, false, false, Kind::Symbol, Kind::Symbol, "Provided by your company.", true,
         false},
        {setup, false, false, Kind::Symbol, Kind::Symbol, "Your admin needs to set it up first.",
         false, false},
    };
    for (const Case& c : cases) {
        const ConnectorTileCell look = ConnectorTileCell::make(c.connector, c.working, c.waiting);
        EXPECT_EQ(look.away.kind, c.away) << c.tooltip.toStdString();
        EXPECT_EQ(look.over.kind, c.over) << c.tooltip.toStdString();
        EXPECT_EQ(look.tooltip, c.tooltip);
        EXPECT_EQ(look.lit, c.lit) << c.tooltip.toStdString();
        EXPECT_EQ(look.clickable, c.clickable) << c.tooltip.toStdString();
        // Only a clickable tile brightens under the pointer.
        EXPECT_EQ(look.saturation(true), c.lit || c.clickable ? 1 : 0.55);
        // At rest the opacity depends on lit alone, so a tile that can be clicked but is not
        // connected stays at 0.68.
        EXPECT_EQ(look.opacity(false), c.lit ? 1 : 0.68);
    }
    const ConnectorTileCell connected = ConnectorTileCell::make(connector(true), false, false);
    EXPECT_EQ(connected.away, (Badge{Kind::Symbol, "checkmark", Badge::Colours::OnYellow}));
    EXPECT_EQ(connected.over, (Badge{Kind::Symbol, "minus", Badge::Colours::OnLine}));
    EXPECT_EQ(connected.hint, "Disconnects it, here and in other Pelm products.");
    EXPECT_EQ(ConnectorTileCell::make(connector(false), false, false).hint, "Connects it.");
    // A tile that cannot be clicked has no action to describe, so its hint is empty.
    EXPECT_EQ(ConnectorTileCell::make(managed, false, false).hint, "");
    const ConnectorTileCell beta_ = ConnectorTileCell::make(beta, false, false);
    EXPECT_EQ(beta_.label, "notion, Beta");
    EXPECT_EQ(beta_.scale(true), 1.04);
    EXPECT_EQ(ConnectorTileCell::make(connector(false), false, false).label, "notion");
}

TEST(MenuPreviewFit, ScalesToTheRoomThenScrolls) {
    struct Case {
        double room, natural;
        MenuPreviewFit fit;
    };
    // The scale is room / natural kept between 0.75 and 1. For 600 and 1000 the ratio 0.6 is
    // raised to 0.75, the content becomes 750 high, and as that is more than 600 it scrolls. A
    // negative room counts as 0, and the content height is at least 1, so the row with -5 and 0
    // scrolls too.
    const Case cases[] = {
        {900, 700, {1, 700, false, 900}},    {600, 700, {600.0 / 700, 600, false, 600}},
        {600, 1000, {0.75, 750, true, 600}}, {-5, 0, {0.75, 1, true, 0}},
        {500, 1, {1, 1, false, 500}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MenuPreviewFit::make(c.room, c.natural), c.fit) << c.room << " " << c.natural;
    EXPECT_DOUBLE_EQ(MenuPreviewPane::barWidth(), 310);
    // The reported height is 40 less than the one measured. The next two checks show that a
    // difference of 0.4 is ignored, which keeps rounding from starting another layout change.
    EXPECT_EQ(MenuPreviewPane::reported(500), 460);
    EXPECT_FALSE(MenuPreviewPane::changes(460, 460.4));
    EXPECT_TRUE(MenuPreviewPane::changes(608, 460));
}

TEST(OnboardingCanvasModel, TheCurrentDotOfEachStep) {
    using Step = Onboarding::Step;
    // Six steps share four dots: the first two steps stand on the first dot and the last two on
    // the last.
    const std::pair<Step, int> cases[] = {{Step::intro, 0},     {Step::signIn, 0},
                                          {Step::harnesses, 1}, {Step::connectors, 2},
                                          {Step::menuBar, 3},   {Step::finish, 3}};
    for (const auto& [step, dot] : cases)
        EXPECT_EQ(OnboardingCanvasModel::currentDot(Onboarding::progress(step)), dot) << int(step);
    // The mark is centred in the tile: (40 - 20) / 2 = 10 from the left and (40 - 17.2) / 2 = 11.4
    // from the top.
    EXPECT_EQ(PelmTile::markBox(40), QRectF(10, 11.4, 20, 17.2));
}

} // namespace
