/*
 * Checks a coroutine gate that admits a fixed number of holders and queues the rest in order of
 * arrival. Releasing with waiters queued hands the slot on, so the count in use falls only once
 * the queue is empty.
 */
#include "cli/CLIGate.h"

#include "support/Wait.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Takes pointers since the coroutine outlives the call; the test waits for all six before its
// locals go.
QCoro::Task<void> enter(CLIGate* gate, int id, std::vector<int>* admitted) {
    co_await gate->acquire();
    admitted->push_back(id);
}

TEST(CLIGate, AdmitsUpToTheLimitAndHandsSlotsToTheOldestWaiter) {
    CLIGate gate(3);
    std::vector<int> admitted;
    for (int id = 1; id <= 6; ++id)
        enter(&gate, id, &admitted);
    // QCoro tasks start at once, so the first three have already passed without the event loop
    // turning.
    EXPECT_EQ(admitted, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(gate.inUse(), 3);
    EXPECT_EQ(gate.waiting(), 3);

    gate.release(); // the slot passes to waiter 4; the count does not change
    EXPECT_EQ(gate.inUse(), 3);
    EXPECT_TRUE(waitUntil([&] { return admitted.size() == 4; }));
    EXPECT_EQ(admitted.back(), 4);

    gate.release();
    gate.release();
    EXPECT_TRUE(waitUntil([&] { return admitted.size() == 6; }));
    EXPECT_EQ(admitted, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(gate.inUse(), 3);
    EXPECT_EQ(gate.waiting(), 0);

    gate.release();
    gate.release();
    EXPECT_EQ(gate.inUse(), 1);
    gate.release();
    gate.release(); // at zero it stays at zero
    EXPECT_EQ(gate.inUse(), 0);
}

TEST(CLIGate, SharedGateHoldsThree) {
    EXPECT_EQ(CLIGate::shared().limit(), 3);
    EXPECT_EQ(&CLIGate::shared(), &CLIGate::shared());
}

} // namespace
