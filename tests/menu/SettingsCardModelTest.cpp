#include "menu/settings/SettingsCardModel.h"

#include "companion/AppSettings.h"
#include "companion/Companion.h"
#include "companion/CompanionCommands.h"
#include "companion/PanelRows.h"
#include "companion/PanelState.h"
#include "menu/settings/VistrelKeysRowModel.h"
#include "search/VistrelKeys.h"
#include "support/StandInServices.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using Presence = SettingsCardModel::Presence;

// Reads the keys from the card's live rows, in display order. The static SettingsCardModel::keys
// works from a Presence instead and needs no companion.
QStringList keys(SettingsCardModel& card) {
    QStringList keys;
    for (const KeyedListModel::Row& row : card.rows()->rows())
        keys << row.key;
    return keys;
}

// The seven rows that open the list in every case below, so a case names only what follows them.
const QStringList top{"caption",       "display:pelmFill",      "display:spent",
                      "display:saved", "display:budgetPercent", "separator:display",
                      "switch:login"};

} // namespace

// The whole list is compared, so a wrong order or an extra row fails as well as a missing one.
TEST(SettingsCardModel, RowsFollowTelemetrySearchNoticeAndTheAccount) {
    // Telemetry allowed, preview, search flag, search on, notice, connected.
    struct Case {
        const char* what;
        bool telemetry, preview, flag, search;
        // In the table {} means no value, while QString() is a value with empty text. The row
        // depends on there being a value, not on its text.
        std::optional<QString> notice;
        bool connected;
        QStringList middle;
    };
    const Case cases[] = {
        {"nothing optional", false, false, false, false, {}, false, {}},
        {"telemetry allowed", true, false, false, false, {}, false, {"switch:telemetry"}},
        {"telemetry allowed in the preview", true, true, false, false, {}, false, {}},
        {"search flag on, search off",
         false,
         false,
         true,
         false,
         {},
         false,
         {"separator:search", "switch:search"}},
        {"search on without the flag", false, false, false, true, {}, false, {}},
        {"search on",
         false,
         false,
         true,
         true,
         {},
         false,
         {"separator:search", "switch:search", "shortcut", "keys"}},
        {"a notice, connected",
         true,
         false,
         true,
         false,
         QString("Allow it"),
         true,
         {"switch:telemetry", "separator:search", "switch:search", "notice"}},
        {"an empty notice still shows", false, false, false, false, QString(), false, {"notice"}},
    };
    for (const Case& c : cases) {
        Presence p;
        p.telemetryAllowed = c.telemetry;
        p.preview = c.preview;
        p.searchAvailable = c.flag;
        p.searchEnabled = c.search;
        p.notice = c.notice;
        p.connected = c.connected;
        // For "a notice, connected" this gives 7 top rows and 4 middle ones, then the separator
        // and 3 commands, 15 keys in all.
        QStringList expected = top + c.middle;
        expected << "separator:commands";
        // The web command needs a connected account and comes ahead of the two commands that are
        // there either way.
        if (c.connected)
            expected << "command:web";
        expected << "command:onboard"
                 << "command:refresh";
        EXPECT_EQ(SettingsCardModel::keys(p), expected) << c.what;
    }
}

// Each mode reads its own figure and never falls back on another: saved with a spend of 3.2 but no
// savings shows the dash, not $3.20.
TEST(SettingsCardModel, StatusPreviewsShowTheFiguresOrADashAndTheGaugeForTheFill) {
    // Expected texts such as "$3.20" hold for US English formatting, so the locale is fixed before
    // any text is made.
    TestEnvironment::pinLocale("en_US");
    QLocale::setDefault(QLocale("en_US"));
    // 12.5 spent of 50 is the 25% expected for budgetPercent.
    SpendProgress limit;
    limit.spent = 12.5;
    limit.amount = 50;
    // A figure that is not a number has to show the dash like a missing one, although its optional
    // does hold a value.
    const double nan = std::nan("");
    struct Case {
        StatusDisplay mode;
        std::optional<double> spend;
        std::optional<double> savings;
        std::optional<SpendProgress> limit;
        // No value means the mode has no text at all, as for pelmFill, which differs from showing
        // a dash.
        std::optional<QString> text;
    };
    const Case cases[] = {
        {StatusDisplay::spent, 3.2, std::nullopt, std::nullopt, "$3.20"},
        {StatusDisplay::spent, std::nullopt, 1.0, limit, "\u2014"},
        {StatusDisplay::spent, nan, 1.0, limit, "\u2014"},
        {StatusDisplay::saved, 3.2, std::nullopt, limit, "\u2014"},
        {StatusDisplay::saved, std::nullopt, 0.5, std::nullopt, "$0.50"},
        {StatusDisplay::budgetPercent, 3.2, 1.0, std::nullopt, "\u2014"},
        {StatusDisplay::budgetPercent, 3.2, 1.0, limit, "25%"},
        {StatusDisplay::pelmFill, 3.2, 1.0, limit, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto preview = SettingsCardModel::statusPreview(c.mode, c.spend, c.savings, c.limit);
        EXPECT_EQ(preview.text, c.text) << StatusDisplays::rawValue(c.mode).toStdString();
    }
    // The gauge takes the limit's figures, and neither without a limit.
    const auto gauge = SettingsCardModel::statusPreview(StatusDisplay::pelmFill, 3, 1, limit);
    // The spend passed in is 3, so 12.5 can only come from the limit.
    EXPECT_EQ(gauge.used, 12.5);
    EXPECT_EQ(gauge.budget, 50);
    const auto bare = SettingsCardModel::statusPreview(StatusDisplay::pelmFill, 3, 1, std::nullopt);
    EXPECT_EQ(bare.used, std::nullopt);
    EXPECT_EQ(bare.budget, std::nullopt);
}

TEST(VistrelKeysRowModel, StatusCountsTheSetKeysAndARejectedOneAsksForANewKey) {
    // A fresh directory keeps stored keys from elsewhere out of the count. Declared before the
    // defaults, it is removed only after they are gone.
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath("defaults.conf"));
    EXPECT_EQ(VistrelKeysRowModel::status(defaults), "None");
    defaults.setString(VistrelKeys::stateKey(VistrelSource::legacy), "saved");
    EXPECT_EQ(VistrelKeysRowModel::status(defaults), "1 added");
    defaults.setString(VistrelKeys::stateKey(VistrelSource::current), "saved");
    EXPECT_EQ(VistrelKeysRowModel::status(defaults), "2 added");
    VistrelKeys::markRejected(VistrelSource::current, defaults);
    // The legacy key is still saved here, so a rejection takes precedence over the "1 added" that
    // the count would give.
    EXPECT_EQ(VistrelKeysRowModel::status(defaults), "Needs a new key");
    // A state of another form counts as none.
    defaults.setString(VistrelKeys::stateKey(VistrelSource::current), "pending");
    // Overwriting the state also ends the rejection: the saved legacy key counts one and the
    // pending one adds nothing.
    EXPECT_EQ(VistrelKeysRowModel::status(defaults), "1 added");
}

TEST(SettingsCardModel, ThePreviewHidesUsageSharingAndItsRowsCallTheModel) {
    // The callback below holds a reference to this counter, so it is declared ahead of the
    // companion and outlives it.
    int setups = 0;
    CompanionServices services;
    services.openSearchSetup = [&] {
        ++setups;
    };
    Companion companion(Companion::PreviewTag{}, PreviewFixture::load(), services);
    // Telemetry is allowed on purpose: the absence of its row further down is then due to the
    // preview alone.
    companion.settings().setTelemetryAllowed(true);
    companion.settings().setSearchAvailable(true);
    companion.commands().setSearch(true);
    SettingsCardModel card;
    card.setCompanion(&companion);
    // The "keys" row needs search both available and on, so once it is there the card has taken in
    // the settings made above.
    ASSERT_TRUE(waitUntil([&] { return keys(card).contains("keys"); }));
    EXPECT_FALSE(keys(card).contains("switch:telemetry"));

    // Each row's action writes the model; the card reads it back on the next turn.
    card.activate("display:budgetPercent");
    EXPECT_EQ(companion.settings().statusDisplay(), StatusDisplay::budgetPercent);
    // The starting value is read rather than assumed, and the check is that activating the row
    // inverts it.
    const bool login = companion.settings().loginEnabled();
    card.activate("switch:login");
    EXPECT_EQ(companion.settings().loginEnabled(), !login);
    card.activate("switch:search");
    EXPECT_FALSE(companion.settings().searchEnabled());
    ASSERT_TRUE(waitUntil([&] { return !keys(card).contains("shortcut"); }));
    // The switch stays when search goes off, or there would be no row to turn it on again.
    EXPECT_TRUE(keys(card).contains("switch:search"));

    // The keys' editor never opens from the preview.
    VistrelKeysRowModel keysRow;
    keysRow.setCompanion(&companion);
    keysRow.edit();
    EXPECT_EQ(setups, 0);

    // Refresh closes the card; the other rows leave it open.
    companion.panel().setExtensionMode(QStringLiteral("settings"));
    card.activate("display:spent");
    EXPECT_EQ(companion.panel().extensionMode(), "settings");
    card.activate("command:refresh");
    EXPECT_EQ(companion.panel().extensionMode(), std::nullopt);
}

TEST(SettingsCardModel, TheSignedInModelSharesUsageOpensTheWebAndTheKeysEditor) {
    TestEnvironment::pinLocale("en_US");
    const QString standIn = TestEnvironment::home() + "/standin";
    // Set before the companion is built, so that whatever it launches can inherit the variable.
    TestEnvironment::setEnv("PELM_STANDIN_HOME", standIn.toStdString());
    int setups = 0;
    LaunchOptions options;
    options.cli = TestEnvironment::pelm();
    CompanionServices services = standInServices();
    services.openSearchSetup = [&] {
        ++setups;
    };
    Companion companion(options, services);
    companion.settings().setTelemetryAllowed(true);
    SettingsCardModel card;
    card.setCompanion(&companion);
    // The web command shows only for a connected account, so this also waits for the sign-in. A
    // timeout is reported without ending the test, which still reaches shutdown().
    EXPECT_TRUE(
        waitUntil([&] { return keys(card).contains("command:web"); }, std::chrono::seconds(30)));
    EXPECT_TRUE(keys(card).contains("switch:telemetry"));

    VistrelKeysRowModel keysRow;
    keysRow.setCompanion(&companion);
    keysRow.edit();
    EXPECT_EQ(setups, 1);
    companion.shutdown();
}

// Under a managed policy that fixes launch at login, the switch is locked where its flip would be
// refused, says why, and a click asks nothing of the model; where the flip is allowed it works.
TEST(SettingsCardModel, TheLoginSwitchIsLockedWhereThePolicyWouldRefuseItsFlip) {
    struct Case {
        const char* what;
        bool canTurnOn, canTurnOff, on;
        // The lock depends only on the direction the next flip would take: canTurnOff when on,
        // canTurnOn when off. With true and false for the two, an on switch is locked, but an off
        // one is free to go on.
        bool locked;
    };
    const Case cases[] = {
        {"unmanaged, off", true, true, false, false},
        {"kept on by the policy", true, false, true, true},
        {"kept on by the policy, yet off", true, false, false, false},
        {"kept off by the policy", false, true, false, true},
        {"kept off by the policy, yet on", false, true, true, false},
        {"a policy not ready yet", false, false, true, true},
    };
    for (const Case& c : cases) {
        // A new companion for each case keeps one case's flip and policy out of the next.
        Companion companion(Companion::PreviewTag{}, PreviewFixture::load());
        companion.settings().setLoginEnabled(c.on);
        companion.settings().setLoginPolicy(c.canTurnOn, c.canTurnOff);
        SettingsCardModel card;
        card.setCompanion(&companion);
        nextTurn();
        // Kept as a local value so that both ends of the search and the iterator found refer to
        // the same list.
        const auto rows = card.rows()->rows();
        const auto login = std::find_if(rows.begin(), rows.end(),
                                        [](const auto& r) { return r.key == "switch:login"; });
        // Stops the test here, because the lines below dereference the iterator.
        ASSERT_NE(login, rows.end()) << c.what;
        EXPECT_EQ(login->fields.value("locked").toBool(), c.locked) << c.what;
        EXPECT_EQ(login->fields.value("help").toString().contains("policy"), c.locked) << c.what;
        card.activate("switch:login");
        EXPECT_EQ(companion.settings().loginEnabled(), c.locked ? c.on : !c.on) << c.what;
    }
}
