/*
 * Drives HarnessActions without a working CLI behind it, so that its state changes can be checked
 * step by step on a fake clock and scheduler. The rig builds the object with or without the
 * preview service and loads three rows: installed, absent, and connected but not installed. One
 * test follows the preview path, where a toggle lands after simulated time; the other takes the
 * ordinary path up to the point where calls are turned away before they change the state.
 */
#include "companion/HarnessActions.h"
#include "companion/PreviewHarnessChanges.h"
#include "support/FakeClock.h"
#include "support/FakeScheduler.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

// The queue's entry points without any CLI run: the preview model, the inline confirmation
// and the calls it ignores.
namespace {

Harness row(const QString& id, bool installed, bool connected) {
    Harness h;
    h.harness = id;
    h.name = id;
    h.installed = installed;
    h.connected = connected;
    h.model = "m0";
    return h;
}

// The services hold pointers to the clock and scheduler and capture this, so a rig must stay where
// it was built. Members are destroyed in reverse order, so actions, declared last, goes before
// what it points to.
struct Rig {
    FakeClock clock;
    FakeScheduler scheduler{&clock};
    bool quitting = false;
    int haptics = 0;
    std::unique_ptr<HarnessActions> actions;

    explicit Rig(bool preview) {
        HarnessActions::Services s;
        s.locate = CLIRun::located(ResolvedCLI{"/nonexistent/pelm", "/usr/bin", {}, false});
        if (preview)
            s.changes = std::make_shared<PreviewHarnessChanges>();
        s.quitting = [this] {
            return quitting;
        };
        s.haptics = [this] {
            ++haptics;
        };
        s.clock = &clock;
        s.scheduler = &scheduler;
        actions = std::make_unique<HarnessActions>(std::move(s));
        actions->setHarnesses(
            {row("a", true, false), row("b", false, false), row("c", false, true)});
    }
};

} // namespace

TEST(HarnessActionQueue, ThePreviewSimulatesChangesWithoutQueuing) {
    Rig rig(true);
    rig.actions->toggleHarness("b"); // neither installed nor connected: the preview flips it anyway
    EXPECT_EQ(rig.actions->state().pendingHarnessChanges, (std::map<QString, bool>{{"b", true}}));
    // The simulated change lands at 900 ms: at 899 the row is still unconnected, and one more
    // millisecond flips it and clears the pending entry.
    rig.scheduler.advance(std::chrono::milliseconds(899));
    EXPECT_FALSE(rig.actions->state().harnesses[1].connected);
    rig.scheduler.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(rig.actions->state().harnesses[1].connected);
    EXPECT_TRUE(rig.actions->state().pendingHarnessChanges.empty());

    // Unlike the toggle, a model change shows at once, with no time advanced.
    rig.actions->setModel("a", "m1");
    EXPECT_EQ(rig.actions->state().harnesses[0].model, "m1");
    EXPECT_FALSE(rig.actions->state().harnesses[0].connected);
    EXPECT_EQ(rig.actions->queued(), 0u);
    EXPECT_FALSE(rig.actions->state().busy);
    EXPECT_EQ(rig.haptics, 1);
}

TEST(HarnessActionQueue, ArmsOneConfirmationAtATimeAndIgnoresWhatItCannotDo) {
    Rig rig(false);
    rig.actions->requestToggleHarness("a");
    // Asking for c moves the confirmation away from a; asking for c a second time, below, takes it
    // back.
    rig.actions->requestToggleHarness("c");
    EXPECT_EQ(rig.actions->state().confirmingHarness, "c");
    rig.actions->confirmToggleHarness("a"); // not armed: nothing
    EXPECT_EQ(rig.actions->state().confirmingHarness, "c");
    rig.actions->requestToggleHarness("c");
    EXPECT_EQ(rig.actions->state().confirmingHarness, std::nullopt);
    rig.actions->requestToggleHarness("b"); // neither installed nor connected
    rig.actions->requestToggleHarness("zz");
    EXPECT_EQ(rig.actions->state().confirmingHarness, std::nullopt);

    rig.actions->toggleHarness("b");
    rig.actions->toggleHarness("zz");
    EXPECT_TRUE(rig.actions->state().pendingHarnessChanges.empty());
    EXPECT_EQ(rig.haptics, 0);

    // The service reads this flag when it is called, so setting it after construction still takes
    // effect.
    rig.quitting = true;
    rig.actions->toggleHarness("a");
    rig.actions->setModel("a", "m1");
    EXPECT_TRUE(rig.actions->state().pendingHarnessChanges.empty());
    EXPECT_EQ(rig.actions->state().revision, 0);
}
