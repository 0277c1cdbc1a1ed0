/*
 * Drives a CompanionWatch over a preview model and records what it reports, to pin down how
 * announcements are batched. A change goes from a sub-model's setter or signal into the watch,
 * which holds it until the event loop turns and then emits one set of changes. The tests therefore
 * make their changes first and call nextTurn() before they expect anything in told.
 */
#include "companion/CompanionWatch.h"

#include "companion/Account.h"
#include "companion/Companion.h"
#include "companion/HistorySelection.h"
#include "companion/PanelState.h"
#include "companion/SpendReads.h"
#include "support/Wait.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

// The one watch of the views: a turn's announcements of any sub-model arrive once, in the next
// turn, with the fields announced; a model no longer watched is not heard.

namespace {

struct Watched {
    std::unique_ptr<Companion> model =
        std::make_unique<Companion>(Companion::PreviewTag{}, PreviewFixture::load());
    CompanionWatch watch;
    std::vector<CompanionChanges> told;
    // The lambda writes into told through this, so a Watched has to stay at the address where it
    // was built. Connecting before watch() means no report can be missed.
    Watched() {
        QObject::connect(&watch, &CompanionWatch::changed,
                         [this](const CompanionChanges& changes) { told.push_back(changes); });
        watch.watch(model.get());
    }
};

TEST(CompanionWatchTest, ATurnsAnnouncementsArriveOnceInTheNextTurnWithTheirFields) {
    Watched w;
    w.model->panel().setExtensionMode(QStringLiteral("range"));
    w.model->selection().setHistoryMetric(HistoryMetric::tokens);
    emit w.model->spend().changed(SpendReads::Field::aiSpend);
    EXPECT_TRUE(w.told.empty());
    nextTurn();
    ASSERT_EQ(w.told.size(), 1u);
    const CompanionChanges& changes = w.told.front();
    EXPECT_TRUE(changes.has(PanelState::Field::extensionMode));
    EXPECT_TRUE(changes.has(HistorySelection::Field::historyMetric));
    EXPECT_TRUE(changes.has(SpendReads::Field::aiSpend));
    EXPECT_FALSE(changes.has(PanelState::Field::activeHover));
    EXPECT_FALSE(changes.has(HistorySelection::Field::historyRange));
    // Fields of two enums with the same value are told apart.
    EXPECT_EQ(int(PanelState::Field::message), int(Account::Field::status));
    EXPECT_FALSE(changes.has(Account::Field::status));

    // A further turn with no new change must stay silent: the batch was emptied when it was
    // delivered.
    nextTurn();
    EXPECT_EQ(w.told.size(), 1u);
}

TEST(CompanionWatchTest, AModelNoLongerWatchedIsNotHeard) {
    Watched w;
    auto other = std::make_unique<Companion>(Companion::PreviewTag{}, PreviewFixture::load());
    w.model->panel().setNotice(QStringLiteral("old"));
    // The switch comes while the first notice still waits for its turn, so the pending batch has
    // to be dropped as well as later changes of the old model.
    w.watch.watch(other.get());
    w.model->panel().setNotice(QStringLiteral("old again"));
    nextTurn();
    EXPECT_TRUE(w.told.empty());
    other->panel().setNotice(QStringLiteral("new"));
    nextTurn();
    ASSERT_EQ(w.told.size(), 1u);
    EXPECT_TRUE(w.told.front().has(PanelState::Field::notice));

    // Watching null lets go of the current model without putting another in its place.
    w.watch.watch(nullptr);
    other->panel().setNotice(QStringLiteral("gone"));
    nextTurn();
    EXPECT_EQ(w.told.size(), 1u);
    EXPECT_EQ(w.watch.companion(), nullptr);
}

} // namespace
