#include "commandbar/CommandBarController.h"
#include "platform/SerialQueue.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QTimer>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// The bar over `index`, with no agent running, once its first listing is done; none if it never
// settles.
std::unique_ptr<CommandBarController> idleBar(SessionIndex& index) {
    CommandBarController::Services services;
    services.model.runningKeys = [] {
        return QSet<QString>();
    };
    auto controller = std::make_unique<CommandBarController>(index, false, services);
    if (!waitUntil([&] { return controller->model().idle(); }))
        return nullptr;
    return controller;
}

} // namespace

// A search stuck in a read of the index (the index's queue and its readers' queues held) holds
// the quit only for the bar's wait, not for good; once the read ends, its result arrives safely.
TEST(CommandBarShutDown, ASearchStuckInAReadHoldsTheQuitOnlyForAMoment) {
    SessionIndex index{TestEnvironment::home() + "/support/sessions.db"};
    auto controller = idleBar(index);
    ASSERT_TRUE(controller);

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

// A refresh of the index stuck in its listing (a login shell that does not answer) or a listing
// of the watched folders stuck behind one holds the quit only for the bar's wait; once let go,
// the refresh ends.
TEST(CommandBarShutDown, AStuckRefreshOrFolderListingHoldsTheQuitOnlyForAMoment) {
    for (const bool refresh : {true, false}) {
        SCOPED_TRACE(refresh ? "refresh" : "folder listing");
        SessionIndex index{TestEnvironment::home() + (refresh ? "/r" : "/l") + "/sessions.db"};
        auto controller = idleBar(index);
        ASSERT_TRUE(controller);

        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::future<void> listing;
        if (refresh)
            index.refresh([released] {
                released.wait();
                return SessionSources::Listings{};
            });
        else
            listing = SerialQueue::named("session-sync.fs").start([released] { released.wait(); });
        // The quit's own wait blocks this thread, so the stuck read is let go from another one.
        std::promise<void> quitEnded;
        std::atomic<bool> letGo{false};
        std::thread rescue([&, ended = quitEnded.get_future()] {
            if (ended.wait_for(120s) == std::future_status::timeout)
                letGo = true;
            release.set_value();
        });
        controller->shutDown();
        EXPECT_FALSE(letGo) << "the quit waited for the stuck read";
        quitEnded.set_value();
        rescue.join();
        if (listing.valid())
            listing.wait();
        EXPECT_TRUE(waitUntil([&] { return !index.isRefreshing(); }, 30s));
    }
}
