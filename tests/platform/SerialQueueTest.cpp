/*
 * Checks that a named queue runs its jobs one after another on a single thread of its own, and
 * that results find their way back to the caller. Jobs are posted without waiting, awaited from a
 * coroutine, or run synchronously.
 */
#include "platform/SerialQueue.h"

#include "support/Wait.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

namespace {

TEST(SerialQueue, RunsJobsInOrderOnItsOwnNamedThread) {
    SerialQueue& queue = SerialQueue::named(QStringLiteral("session-index"));
    EXPECT_EQ(&queue, &SerialQueue::named(QStringLiteral("session-index")));
    EXPECT_EQ(queue.label(), QStringLiteral("com.pelm.corvane.session-index"));

    std::mutex mutex;
    std::vector<int> order;
    std::vector<QThread*> threads;
    QString label, threadName;
    // The index is captured by value because a job may run after the loop has moved on.
    for (int i = 0; i < 50; ++i)
        queue.post([&, i] {
            // Everything is recorded under one lock, so whoever sees 50 entries also sees the
            // label and thread name of the last job.
            std::lock_guard lock(mutex);
            order.push_back(i);
            threads.push_back(QThread::currentThread());
            label = SerialQueue::currentLabel();
            threadName = QThread::currentThread()->objectName();
        });
    EXPECT_TRUE(waitUntil([&] {
        std::lock_guard lock(mutex);
        return order.size() == 50;
    }));
    std::lock_guard lock(mutex);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[i], i);
    for (QThread* thread : threads)
        EXPECT_EQ(thread, threads.front());
    EXPECT_NE(threads.front(), QCoreApplication::instance()->thread());
    EXPECT_EQ(label, QStringLiteral("com.pelm.corvane.session-index"));
    EXPECT_EQ(threadName, label);
    EXPECT_TRUE(SerialQueue::currentLabel().isEmpty());
}

TEST(SerialQueue, RunAndSyncReturnValues) {
    SerialQueue& queue = SerialQueue::named(QStringLiteral("snapshot-cache"));
    QThread* resumedOn = nullptr;
    auto task = [&]() -> QCoro::Task<QString> {
        // The job runs on the queue, but the coroutine continues on the main thread that awaited
        // it.
        QString value = co_await queue.run([] { return SerialQueue::currentLabel(); });
        resumedOn = QThread::currentThread();
        co_return value;
    };
    EXPECT_EQ(runTask(task()), QStringLiteral("com.pelm.corvane.snapshot-cache"));
    EXPECT_EQ(resumedOn, QCoreApplication::instance()->thread());

    EXPECT_EQ(queue.sync([] { return 5; }), 5);
    // sync from the queue itself runs inline instead of waiting for its own turn
    EXPECT_EQ(queue.sync([&] { return queue.sync([] { return 6; }); }), 6);
    // An exception thrown by the job crosses back to the thread that called sync.
    EXPECT_THROW(queue.sync([]() -> int { throw std::runtime_error("x"); }), std::runtime_error);
}

} // namespace
