/*
 * Checks the rules behind a grid of connector tiles with plain values, so no model, CLI or event
 * loop takes part. Two small helpers build catalogue entries and reduce a list to its keys, and
 * the tests compare what the ConnectorCatalog functions return. The rules run from a tile's state
 * and the order of the list, through the measures of the grid, to pending connects and the
 * handling of logos.
 */
#include "setup/ConnectorCatalog.h"

#include "support/QtPrinters.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// The key doubles as the title. The last two values stay unset by default, which is a third state
// beside true and false.
CatalogConnector connector(const QString& key, const QString& availability = "self_service",
                           bool connected = false, std::optional<bool> internal = std::nullopt,
                           std::optional<bool> setup = std::nullopt) {
    CatalogConnector c;
    c.key = key;
    c.title = key;
    c.availability = availability;
    c.connected = connected;
    c.internalService = internal;
    c.companySetupRequired = setup;
    return c;
}

QStringList keys(const std::vector<CatalogConnector>& list) {
    QStringList out;
    for (const auto& c : list)
        out.append(c.key);
    return out;
}

} // namespace

TEST(ConnectorCatalog, GivesEachTileItsState) {
    using T = ConnectorCatalog::Tile;
    struct Case {
        CatalogConnector c;
        bool working, waiting;
        T tile;
    };
    // Rows with several facts set show which one wins. Working beats managed, managed beats
    // connected for an internal service, and connected beats both the admin and the setup limits.
    // Without a connection, waiting beats available.
    const std::vector<Case> cases{
        {connector("a", "self_service", true, true), false, false, T::managed},
        {connector("a", "admin", true, false, true), false, false, T::connected},
        {connector("a", "self_service", true, true), true, false, T::working},
        {connector("a", "self_service"), false, true, T::waiting},
        {connector("a", "self_service"), false, false, T::available},
        {connector("a", "self_service", false, false, true), false, false, T::setupRequired},
        {connector("a", "admin"), false, false, T::adminOnly},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConnectorCatalog::tile(c.c, c.working, c.waiting), c.tile) << int(c.tile);
    for (T t : {T::connected, T::available, T::waiting})
        EXPECT_TRUE(ConnectorCatalog::clickable(t));
    for (T t : {T::adminOnly, T::managed, T::setupRequired, T::working})
        EXPECT_FALSE(ConnectorCatalog::clickable(t));
}

TEST(ConnectorCatalog, OrdersListsAndLaysOutTheGrid) {
    // github and slack lead in a fixed order, although slack came first in the input. zeta and
    // alpha keep their input order and are not sorted. linear goes last as admin only and not
    // connected, while omega, also admin, stays ahead of it because it is connected.
    EXPECT_EQ(keys(ConnectorCatalog::ordered(
                  {connector("slack"), connector("zeta"), connector("github"), connector("alpha"),
                   connector("linear", "admin"), connector("omega", "admin", true)})),
              QStringList({"github", "slack", "zeta", "alpha", "omega", "linear"}));
    // Both vistrel and the custom key that contains it are dropped, but vistrelx stays, so this is
    // no plain prefix test.
    EXPECT_EQ(
        keys(ConnectorCatalog::listed({connector("vistrel"), connector("custom_mcp_vistrel_x"),
                                       connector("vistrelx"), connector("github")})),
        QStringList({"vistrelx", "github"}));
    // The section shows only for a list that exists, is switched on by its second value and still
    // has an entry after filtering. The leading number may be 7 as well as 1.
    EXPECT_FALSE(ConnectorCatalog::shows(ConnectorCatalogList{1, true, {connector("vistrel")}}));
    EXPECT_FALSE(ConnectorCatalog::shows(ConnectorCatalogList{1, false, {connector("github")}}));
    EXPECT_TRUE(ConnectorCatalog::shows(ConnectorCatalogList{7, true, {connector("github")}}));
    EXPECT_FALSE(ConnectorCatalog::shows(std::nullopt));

    using R = ConnectorCatalog::Range;
    // Ranges are half open and hold six tiles each, so 13 tiles give two full rows and a last one
    // with a single tile.
    EXPECT_EQ(ConnectorCatalog::rows(13), (std::vector<R>{{0, 6}, {6, 12}, {12, 13}}));
    EXPECT_TRUE(ConnectorCatalog::rows(0).empty());
    // Forty tiles make seven rows, of which five show. An empty list still takes three rows, and a
    // second argument of 0 leaves one row rather than none.
    EXPECT_EQ(ConnectorCatalog::visibleRows(0, 10), 3);
    EXPECT_EQ(ConnectorCatalog::visibleRows(13, 10), 3);
    EXPECT_EQ(ConnectorCatalog::visibleRows(40, 10), 5);
    EXPECT_EQ(ConnectorCatalog::visibleRows(40, 0), 1);
    // Columns near the middle start first: in row 0, column 2 of 6 waits 0.14 and column 0 waits
    // 0.22. Column 3 is as far from the middle as column 2, so its 0.19 shows the 0.05 that the
    // next row adds.
    EXPECT_DOUBLE_EQ(ConnectorCatalog::waveDelay(0, 0, 6), 0.22);
    EXPECT_DOUBLE_EQ(ConnectorCatalog::waveDelay(0, 2, 6), 0.14);
    EXPECT_DOUBLE_EQ(ConnectorCatalog::waveDelay(1, 3, 6), 0.19);
    // The fade grows with the first value, from none at 1 through half at 24 to full at 100. False
    // switches it off even at 100.
    EXPECT_DOUBLE_EQ(ConnectorCatalog::bottomFade(1, true), 0);
    EXPECT_DOUBLE_EQ(ConnectorCatalog::bottomFade(24, true), 0.5);
    EXPECT_DOUBLE_EQ(ConnectorCatalog::bottomFade(100, true), 1);
    EXPECT_DOUBLE_EQ(ConnectorCatalog::bottomFade(100, false), 0);
}

TEST(ConnectorCatalog, SettlesPendingConnects) {
    // A fixed time keeps the ages exact on both sides of the ten-minute limit: 601 seconds has
    // expired, 599 has not and appears in neither result. A connected key counts as connected
    // however old it is, as "done" shows at 5000 seconds. The connected keys come out sorted.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC);
    const auto result =
        ConnectorCatalog::settled({{"old", now.addSecs(-601)},
                                   {"fresh", now.addSecs(-599)},
                                   {"done", now.addSecs(-5000)},
                                   {"b-done", now}},
                                  {connector("done", "self_service", true),
                                   connector("b-done", "self_service", true), connector("old")},
                                  now);
    EXPECT_EQ(result.connected, QStringList({"b-done", "done"}));
    EXPECT_EQ(result.expired, QStringList({"old"}));
}

TEST(ConnectorCatalog, RepairsAlphaMasksOnlyAndLeavesOtherBytesAlone) {
    // Only double-quoted fills inside an alpha mask turn white. The single-quoted fill and the
    // path between the masks keep their values, and the second mask shows that a line break inside
    // it does no harm.
    const QByteArray svg =
        R"(<svg><mask id="m" style="mask-type:alpha"><path fill="#123"/><path fill='#456'/></mask><path fill="#789"/>
<mask style="mask-type:alpha">
<rect fill="red"/></mask></svg>)";
    const QByteArray repaired = ConnectorCatalog::alphaMasksAsLuminance(svg);
    EXPECT_EQ(
        repaired,
        QByteArray(
            R"(<svg><mask id="m" style="mask-type:alpha"><path fill="#fff"/><path fill='#456'/></mask><path fill="#789"/>
<mask style="mask-type:alpha">
<rect fill="#fff"/></mask></svg>)"));
    const QByteArray notText("\xff\xfe<mask style=\"mask-type:alpha\"><p fill=\"a\"/></mask>", 49);
    EXPECT_EQ(ConnectorCatalog::alphaMasksAsLuminance(notText), notText);
    // This mask lacks the alpha style, so its fill stays.
    const QByteArray plain = R"(<svg><mask><path fill="#123"/></mask></svg>)";
    EXPECT_EQ(ConnectorCatalog::alphaMasksAsLuminance(plain), plain);
    // The padding alone is as long as the limit, so the whole text exceeds it and comes back
    // unchanged, although the mask at its start would otherwise be rewritten.
    QByteArray huge = "<mask style=\"mask-type:alpha\"><p fill=\"a\"/></mask>";
    huge += QByteArray(ConnectorCatalog::maxLogoBytes, ' ');
    EXPECT_EQ(ConnectorCatalog::alphaMasksAsLuminance(huge), huge);

    // A key becomes a file name only if it can stand as one plain name. Slashes, spaces, a leading
    // dot, an empty key and one of 65 letters all give nullopt.
    EXPECT_EQ(ConnectorCatalog::logoFileName("google-docs"), "google-docs");
    for (const QString& bad : QStringList{"../x", "a/b", "", ".hidden", QString(65, 'a'), "a b"})
        EXPECT_EQ(ConnectorCatalog::logoFileName(bad), std::nullopt) << bad.toStdString();
    EXPECT_EQ(ConnectorCatalog::subtitle({}), "Sign in once, and they work in all your agents.");
}
