#include "commandbar/CommandBarController.h"
#include "platform/SerialQueue.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QTimer>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace std::chrono_literals;

// A search stuck in a read of the index (the index's queue and its readers' queues held) holds
// the quit only for the bar's wait, not for good; once the read ends, its result arrives safely.
TEST(CommandBarShutDown, ASearchStuckInAReadHoldsTheQuitOnlyForAMoment) {
    SessionIndex index{TestEnvironment::home() + "/support/sessions.db"};
    CommandBarController::Services services;
    services.model.runningKeys = [] {
        return QSet<QString>();
    };
    auto controller = std::make_unique<CommandBarController>(index, false, services);
    ASSERT_TRUE(waitUntil([&] { return controller->model().idle(); }));

    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::vector<std::future<void>> held;
    QStringList queues{"session-index"};
    for (int reader = 1; reader <= 8; ++reader)
        queues << "session-index.reader-" + QString::number(reader);
    for (const QString& queue : queues)
        held.push_back(SerialQueue::named(queue).start([released] { released.wait(); }));
    bool letGo = false;
    const auto letGoOnce = [&] {
        if (!letGo)
            release.set_value();
        letGo = true;
    };
    // Without a cap, the quit would only end once the read is let go.
    QTimer::singleShot(120s, [&] { letGoOnce(); });

    controller->model().setQuery("fix");
    ASSERT_FALSE(controller->model().idle());
    controller->shutDown();
    EXPECT_FALSE(letGo) << "the quit waited for the stuck read";
    EXPECT_FALSE(controller->model().idle());

    letGoOnce();
    for (auto& job : held)
        job.wait();
    EXPECT_TRUE(waitUntil([&] { return controller->model().idle(); }, 30s));
}
