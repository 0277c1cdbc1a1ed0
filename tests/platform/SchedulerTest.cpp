#include "platform/SchedulerSleep.h"
#include "support/FakeScheduler.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

TEST(FakeScheduler, FiresDueCallsInOrderAsTimeAdvances) {
    FakeClock clock;
    FakeScheduler scheduler(&clock);
    const QDateTime start = clock.now();
    std::vector<std::pair<int, qint64>> fired; // call, ms since start when it ran
    const auto record = [&](int id) {
        return [&, id] {
            fired.emplace_back(id, start.msecsTo(clock.now()));
        };
    };
    scheduler.after(300ms, record(3));
    scheduler.after(100ms, record(1));
    scheduler.after(100ms, record(2)); // same due time: after the earlier one
    Scheduler::Handle cancelled = scheduler.after(200ms, record(99));
    scheduler.after(250ms, [&] {
        fired.emplace_back(25, start.msecsTo(clock.now()));
        scheduler.after(0ms, record(26));    // due now: runs within this advance
        scheduler.after(1000ms, record(27)); // beyond it: waits
    });
    EXPECT_TRUE(cancelled.cancel());
    EXPECT_EQ(scheduler.pending(), 4u);

    scheduler.advance(99ms);
    EXPECT_TRUE(fired.empty());
    scheduler.advance(201ms);
    const std::vector<std::pair<int, qint64>> expected{
        {1, 100}, {2, 100}, {25, 250}, {26, 250}, {3, 300}};
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(start.msecsTo(clock.now()), 300);
    EXPECT_EQ(scheduler.pending(), 1u);
    EXPECT_EQ(scheduler.nextDelay(), 950ms);
    EXPECT_FALSE(cancelled.isPending());
}

TEST(MainThreadScheduler, CallsOnTheMainThreadUnlessCancelled) {
    QThread* calledOn = nullptr;
    int cancelledRuns = 0;
    Scheduler::Handle kept =
        Scheduler::mainThread().after(20ms, [&] { calledOn = QThread::currentThread(); });
    Scheduler::Handle dropped = Scheduler::mainThread().after(10ms, [&] { ++cancelledRuns; });
    EXPECT_TRUE(dropped.cancel());
    EXPECT_TRUE(kept.isPending());
    EXPECT_TRUE(waitUntil([&] { return calledOn != nullptr; }));
    EXPECT_EQ(calledOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(cancelledRuns, 0);
    EXPECT_FALSE(kept.isPending());
    EXPECT_FALSE(kept.cancel());
}

// A sleep resumes in place when its delay falls due on the waiter's thread, as a timer would; a
// wake from another thread ends it early on the waiter's own thread and drops the delay.
TEST(SchedulerSleep, ResumesWhenDueOrWokenOnTheWaitersThread) {
    FakeScheduler scheduler;
    bool slept = false;
    auto sleeper = [](Scheduler& s, bool& done) -> QCoro::Task<> {
        auto pause = s.sleep(100ms);
        co_await std::move(pause);
        done = true;
    };
    auto napping = sleeper(scheduler, slept);
    scheduler.advance(99ms);
    EXPECT_FALSE(slept);
    scheduler.advance(1ms);
    EXPECT_TRUE(slept); // within the step, without an event-loop turn

    QThread* resumedOn = nullptr;
    auto woken = [](Scheduler& s, QThread*& on) -> QCoro::Task<> {
        SchedulerSleep pause = s.sleep(1h);
        std::thread([wake = pause.waker()] { wake(); }).join();
        co_await std::move(pause);
        on = QThread::currentThread();
    };
    auto waking = woken(scheduler, resumedOn);
    EXPECT_TRUE(waitUntil([&] { return resumedOn != nullptr; }));
    EXPECT_EQ(resumedOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(scheduler.pending(), 0u);
}

} // namespace
