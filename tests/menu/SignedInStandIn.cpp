#include "menu/SignedInStandIn.h"

#include "companion/Account.h"
#include "companion/HarnessActions.h"
#include "companion/PanelRows.h"
#include "companion/RefreshLoop.h"
#include "support/StandInServices.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

std::unique_ptr<Companion> signedInStandIn() {
    LaunchOptions options;
    options.cli = TestEnvironment::pelm();
    auto companion = std::make_unique<Companion>(options, standInServices());
    // After 30 seconds this records a failure but still returns the companion, in whatever state
    // it reached.
    EXPECT_TRUE(waitUntil(
        [&] {
            const Companion& c = *companion;
            return c.account().connected() && !c.rows().harnessesLoading() &&
                   !c.harnessActions().harnesses().empty() && !c.refreshLoop().refreshing();
        },
        std::chrono::seconds(30)));
    return companion;
}
