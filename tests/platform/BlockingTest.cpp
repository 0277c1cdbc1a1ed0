/*
 * Checks that work handed to Blocking runs off the main thread, while a coroutine that awaits it
 * resumes on the main thread with the work's value or its exception. Further tests cover posted
 * jobs that wait for one another, delayed jobs and their cancelling, and the settle wait. Jobs
 * write to locals of the test through references, so a test waits for its jobs before it returns.
 */
#include "platform/Blocking.h"

#include "support/Wait.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace std::chrono_literals;

namespace {

QThread* mainThread() {
    return QCoreApplication::instance()->thread();
}

TEST(Blocking, RunsOffTheMainThreadAndResumesOnIt) {
    QThread* workThread = nullptr;
    QThread* resumedOn = nullptr;
    // The captures live in the lambda object, not in the coroutine's frame, so the lambda is named
    // and stays alive until runTask has returned.
    auto task = [&]() -> QCoro::Task<int> {
        const int value = co_await Blocking::run([&] {
            workThread = QThread::currentThread();
            return 42;
        });
        resumedOn = QThread::currentThread();
        co_return value;
    };
    EXPECT_EQ(runTask(task()), 42);
    EXPECT_NE(workThread, mainThread());
    EXPECT_EQ(resumedOn, mainThread());
}

TEST(Blocking, RethrowsTheWorksExceptionToTheAwaitingTask) {
    auto task = []() -> QCoro::Task<QString> {
        try {
            co_await Blocking::run([]() -> int { throw std::runtime_error("disk gone"); });
        } catch (const std::runtime_error& error) {
            co_return QString::fromUtf8(error.what());
        }
        co_return QString();
    };
    EXPECT_EQ(runTask(task()), QStringLiteral("disk gone"));

    // Work without a result is tried as well as work that returns an int: the exception has to
    // reach the awaiting task in both forms.
    auto voidTask = []() -> QCoro::Task<bool> {
        try {
            co_await Blocking::run([] { throw std::logic_error("no"); });
        } catch (const std::logic_error&) {
            co_return true;
        }
        co_return false;
    };
    EXPECT_TRUE(runTask(voidTask()));
}

// The gate and the result pointer are taken by value, so the coroutine's frame owns them after the
// caller's temporaries are gone. The flag is a plain pointer: the caller's bool must live until
// the coroutine has finished.
QCoro::Task<void> awaitInto(std::shared_future<void> gate, std::shared_ptr<int> delivered,
                            bool* resumedOnMain) {
    auto work = [gate] {
        gate.wait();
        return 7;
    };
    *delivered = co_await Blocking::run(std::move(work));
    *resumedOnMain = QThread::currentThread() == mainThread();
}

TEST(Blocking, DeliversAfterTheAwaitingTaskObjectIsGone) {
    std::promise<void> open;
    auto delivered = std::make_shared<int>(0);
    bool resumedOnMain = false;
    {
        QCoro::Task<void> task = awaitInto(open.get_future().share(), delivered, &resumedOnMain);
    } // the task object is dropped while the work still waits
    open.set_value();
    // The coroutine sets the flag right after the value, with no suspension between, so a
    // resumption on the main thread has done both by the time 7 is seen here.
    EXPECT_TRUE(waitUntil([&] { return *delivered == 7; }));
    EXPECT_TRUE(resumedOnMain);
}

TEST(Blocking, JobsThatWaitForOtherJobsDoNotDeadlock) {
    // Far more waiting jobs than cores: a bounded pool would never start the inner jobs.
    constexpr int outer = 64;
    std::atomic<int> finished{0};
    for (int i = 0; i < outer; ++i)
        Blocking::post([&finished] {
            // Shared, so that the promise lives until the inner job is done with it, even if the
            // outer job already has its value and returns.
            auto inner = std::make_shared<std::promise<int>>();
            std::future<int> value = inner->get_future();
            Blocking::post([inner] { inner->set_value(1); });
            finished += value.get();
        });
    EXPECT_TRUE(waitUntil([&] { return finished.load() == outer; }, 20s));
}

TEST(Blocking, DelayedJobsRunLaterUnlessCancelled) {
    std::atomic<int> ran{0};
    std::atomic<bool> offMain{false};
    Blocking::DelayedJob kept = Blocking::after(50ms, [&] {
        offMain = QThread::currentThread() != mainThread();
        ran += 1;
    });
    // Adding 100 makes a cancelled job that ran anyway visible in the sum: 101 instead of 1.
    Blocking::DelayedJob dropped = Blocking::after(50ms, [&] { ran += 100; });
    EXPECT_TRUE(kept.isPending());
    EXPECT_TRUE(dropped.cancel());
    EXPECT_FALSE(dropped.cancel());
    std::atomic<bool> later{false}; // due after both: the cancelled one would have run by now
    Blocking::after(150ms, [&] { later = true; });
    EXPECT_TRUE(waitUntil([&] { return later.load() && ran.load() > 0; }));
    EXPECT_EQ(ran.load(), 1);
    EXPECT_TRUE(offMain.load());
    EXPECT_FALSE(kept.isPending());
    EXPECT_FALSE(kept.cancel());
}

} // namespace

// The quit's wait: it holds while a job runs, or one it started waits to run, and ends with the
// last of them; a job that does not end is given up on at the cap.
TEST(Blocking, SettleWaitsForRunningJobsAndTheJobsTheyPost) {
    ASSERT_TRUE(Blocking::settle(20s)) << "no earlier test's job runs on";
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> innerRan{false};
    Blocking::post([released, &innerRan] {
        released.wait();
        Blocking::post([&innerRan] {
            // The sleep gives a settle that ended too early time to find innerRan still false.
            QThread::msleep(50);
            innerRan = true;
        });
    });
    EXPECT_FALSE(Blocking::settle(50ms)) << "a job still runs";
    release.set_value();
    EXPECT_TRUE(Blocking::settle(20s));
    EXPECT_TRUE(innerRan) << "the job it posted ran before the wait ended";
    // A delayed job not yet due is not waited for.
    Blocking::DelayedJob later = Blocking::after(1h, [] {});
    EXPECT_TRUE(Blocking::settle(20s));
    EXPECT_TRUE(later.cancel());
}
