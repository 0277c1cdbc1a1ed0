#include "menu/panel/SettingsRow.h"

#include "companion/Companion.h"
#include "companion/PanelState.h"
#include "menu/panel/MenuPanelModel.h"
#include "support/Wait.h"
#include "ui/CursorGate.h"
#include "ui/ViewTestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// The settings row on the preview model, its hover timing on the test's clock.
struct SettingsRowTest : ::testing::Test {
    ViewTestEnvironment env;
    Companion companion{Companion::PreviewTag{}, PreviewFixture::load()};
    MenuPanelModel panel{companion};
    SettingsRow row;

    void SetUp() override { row.setPanel(&panel); }
    std::optional<QString> mode() const { return companion.panel().extensionMode(); }
    std::optional<QString> hovered() const { return companion.panel().activeHover(); }
    void hoverIn() {
        row.rowHovered(true);
        env.advance(100);
    }
    void hoverOut() {
        row.rowHovered(false);
        env.advance(120);
    }
};

TEST_F(SettingsRowTest, HoverShowsTheCardAfterItsDelayAndLeavingClosesIt) {
    row.rowHovered(true);
    EXPECT_EQ(hovered(), "__settings__");
    EXPECT_FALSE(row.presented()) << "0.1 s before it shows";
    env.advance(100);
    EXPECT_TRUE(row.presented());
    EXPECT_EQ(mode(), std::nullopt) << "hover-open is not a side card";

    // Moving into the card keeps it; leaving both closes it and gives up the hover.
    row.rowHovered(false);
    row.cardHovered(true);
    env.advance(200);
    EXPECT_TRUE(row.presented());
    row.cardHovered(false);
    env.advance(120);
    EXPECT_FALSE(row.presented());
    EXPECT_EQ(hovered(), std::nullopt);
}

TEST_F(SettingsRowTest, ClicksOpenPinnedAndCloseAgain) {
    // Within the hover delay a click opens the card pinned rather than closing it.
    row.rowHovered(true);
    env.advance(50);
    row.clicked();
    EXPECT_EQ(mode(), "settings");
    EXPECT_TRUE(row.presented());
    row.clicked();
    EXPECT_EQ(mode(), std::nullopt);
    EXPECT_EQ(hovered(), std::nullopt);
    EXPECT_FALSE(row.presented());

    // A hover-open card closes on a click too.
    hoverIn();
    ASSERT_TRUE(row.presented());
    row.clicked();
    EXPECT_FALSE(row.presented());
    EXPECT_EQ(mode(), std::nullopt);

    // The popover dismissing itself closes a click-open card.
    row.clicked();
    row.dismissed();
    EXPECT_EQ(mode(), std::nullopt);
    EXPECT_FALSE(row.hover()->showing());
}

TEST_F(SettingsRowTest, AnotherSideCardBlocksTheHoverAndAClickReplacesIt) {
    companion.panel().setExtensionMode(QStringLiteral("range"));
    companion.panel().setActiveHover(QStringLiteral("codex"));
    hoverIn();
    EXPECT_EQ(hovered(), "codex") << "another side card leaves the hover alone";
    EXPECT_FALSE(row.presented());

    row.clicked();
    EXPECT_EQ(mode(), "settings");
    EXPECT_EQ(hovered(), "__settings__");
    EXPECT_TRUE(row.presented());

    // Closing never takes another row's card or hover.
    companion.panel().setExtensionMode(QStringLiteral("range"));
    companion.panel().setActiveHover(QStringLiteral("codex"));
    row.close();
    EXPECT_EQ(mode(), "range");
    EXPECT_EQ(hovered(), "codex");
}

TEST_F(SettingsRowTest, ARecordingHoldsTheCardOpenUntilItEnds) {
    // Started in a hover-open card: pinned while recording, closed when it ends outside.
    hoverIn();
    row.setRecording(true);
    EXPECT_TRUE(row.pinnedForRecording());
    EXPECT_EQ(mode(), "settings");
    hoverOut();
    EXPECT_TRUE(row.presented()) << "the pointer left, the recording goes on";
    row.setRecording(false);
    EXPECT_FALSE(row.presented());
    EXPECT_EQ(mode(), std::nullopt);
    EXPECT_EQ(hovered(), std::nullopt);

    // Started in a click-open card, the pointer on the card: still pinned after it ends.
    row.clicked();
    row.cardHovered(true);
    env.advance(100);
    row.setRecording(true);
    EXPECT_FALSE(row.pinnedForRecording());
    row.setRecording(false);
    EXPECT_EQ(mode(), "settings");
    EXPECT_TRUE(row.presented());
}

TEST_F(SettingsRowTest, AnArmedCursorGateKeepsARestingPointerFromOpeningTheCard) {
    env.pointer = {40, 40};
    CursorGate::arm();
    hoverIn();
    EXPECT_FALSE(row.hover()->highlighted());
    EXPECT_FALSE(row.presented());
    // The first movement of more than 2 points counts.
    env.pointer = {43, 40};
    hoverIn();
    EXPECT_TRUE(row.presented());
}

TEST_F(SettingsRowTest, PointedAtAnotherPanelItHearsOnlyThatOne) {
    Companion other{Companion::PreviewTag{}, PreviewFixture::load()};
    MenuPanelModel otherPanel{other};
    row.setPanel(&otherPanel);
    int presented = 0;
    QObject::connect(&row, &SettingsRow::presentedChanged, [&] { ++presented; });

    // The first panel still announces its card, but no longer to the row.
    bool firstAnnounced = false;
    QObject::connect(&panel, &MenuPanelModel::extensionModeChanged, [&] { firstAnnounced = true; });
    companion.panel().setExtensionMode(SettingsRow::mode);
    ASSERT_TRUE(waitUntil([&] { return firstAnnounced; }));
    EXPECT_EQ(presented, 0);
    EXPECT_FALSE(row.presented());

    other.panel().setExtensionMode(SettingsRow::mode);
    ASSERT_TRUE(waitUntil([&] { return presented > 0; }));
    EXPECT_TRUE(row.presented());
}

} // namespace
