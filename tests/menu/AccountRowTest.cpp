#include "menu/panel/AccountRow.h"

#include "companion/Companion.h"
#include "companion/HarnessActions.h"
#include "companion/PanelState.h"
#include "menu/panel/MenuBody.h"
#include "menu/panel/MenuPanelModel.h"
#include "support/StandInLog.h"
#include "support/StandInServices.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The account row over a model that reads the stand-in CLI's demo account (signed in).
struct AccountRowTest : ::testing::Test {
    void SetUp() override {
        TestEnvironment::pinLocale("en_US");
        TestEnvironment::setEnv("PELM_STANDIN_HOME", standIn.toStdString());
        LaunchOptions options;
        options.cli = TestEnvironment::pelm();
        companion = std::make_unique<Companion>(options, standInServices());
        panel = std::make_unique<MenuPanelModel>(*companion);
        body.setPanel(panel.get());
        row.setBody(&body);
        // Settled once the body's own reading shows the account idle.
        ASSERT_TRUE(waitUntil([&] { return row.enabled() && row.opacity() == 1; }, 30s));
    }
    void TearDown() override { companion->shutdown(); }

    // The model's change, as the views see it on their next turn.
    void settle() { body.refresh(); }
    int logouts() const {
        int n = 0;
        for (const Json& record : StandInLog::records(standIn))
            if (record.write().find("\"logout\"") != std::string::npos)
                ++n;
        return n;
    }

    QString standIn = TestEnvironment::home() + "/standin";
    std::unique_ptr<Companion> companion;
    std::unique_ptr<MenuPanelModel> panel;
    MenuBody body;
    AccountRow row;
};

TEST_F(AccountRowTest, AsksBeforeSigningOutAndOnlyTheConfirmSignsOut) {
    EXPECT_TRUE(row.label().contains('@')) << row.label().toStdString();
    EXPECT_EQ(row.accessibleName(), "Account: " + row.label());
    EXPECT_EQ(row.accessibleHint(), "Signs out after you confirm");

    // Asking closes the side card and drops an agent's pending switch.
    companion->panel().setExtensionMode(QStringLiteral("range"));
    companion->harnessActions().requestToggleHarness(QStringLiteral("codex"));
    ASSERT_EQ(companion->harnessActions().confirmingHarness(), "codex");
    row.clicked();
    settle();
    EXPECT_TRUE(row.asking());
    EXPECT_EQ(companion->panel().extensionMode(), std::nullopt);
    EXPECT_EQ(companion->harnessActions().confirmingHarness(), std::nullopt);

    // A second click closes the question again; so does the cancel badge.
    row.clicked();
    settle();
    EXPECT_FALSE(row.asking());
    row.clicked();
    row.cancel();
    settle();
    EXPECT_FALSE(row.asking());
    EXPECT_EQ(logouts(), 0);

    row.clicked();
    row.confirm();
    EXPECT_FALSE(companion->panel().confirmingSignOut());
    ASSERT_TRUE(waitUntil([&] { return row.label() == "Disconnected"; }, 30s));
    EXPECT_EQ(logouts(), 1);
    EXPECT_FALSE(row.enabled());
    EXPECT_EQ(row.accessibleHint(), "");
    // Disconnected, the row takes no clicks.
    row.clicked();
    EXPECT_FALSE(companion->panel().confirmingSignOut());
}

TEST_F(AccountRowTest, TheQuestionNeedsAConnectionAndTheRowDimsWhileBusy) {
    EXPECT_EQ(row.opacity(), 1);
    body.setPinned({{"refreshing", true}});
    EXPECT_EQ(row.opacity(), 0.6);
    // Dimmed, it still asks.
    row.clicked();
    settle();
    EXPECT_TRUE(row.asking());
    body.setPinned({{"refreshing", true}, {"connected", false}});
    EXPECT_FALSE(row.asking()) << "a disconnect ends the question at once";
    body.setPinned({{"signingOut", true}});
    EXPECT_EQ(row.opacity(), 0.6);
}

} // namespace
