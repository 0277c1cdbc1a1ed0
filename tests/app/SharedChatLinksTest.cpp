/*
 * Drives SharedChatLinks on a fake clock, so its wait for search runs in no real time. A link
 * passed to open either reaches the opened list through the second callback or, once the wait is
 * over, leaves a message in alerts. Tests flip searchOn between advances to place the change
 * between two checks.
 */
#include "app/SharedChatLinks.h"

#include "support/FakeScheduler.h"

#include <gtest/gtest.h>

namespace {

// links comes last so that the scheduler and the members its callbacks touch are built before it
// and outlive it. The callbacks capture this, so a Harness must stay where it was built.
struct Harness {
    FakeScheduler scheduler;
    bool searchOn = false;
    QList<QUrl> opened;
    QStringList alerts;
    SharedChatLinks links{{[this] { return searchOn; }, [this](const QUrl& url) { opened << url; },
                           [this](const QString& message, const QString&) {
                               alerts << message;
                           }},
                          scheduler};
};

const QUrl chat(QStringLiteral("corvane://chat/F123?title=Hi"));

TEST(SharedChatLinks, OpensAtOnceWhenSearchIsOn) {
    Harness h;
    h.searchOn = true;
    // Of three links only the first chat link opens: the web address is passed over and F999 is
    // dropped.
    h.links.open({QUrl(QStringLiteral("https://example.com")), chat,
                  QUrl(QStringLiteral("corvane://chat/F999"))});
    EXPECT_EQ(h.opened, QList<QUrl>{chat});
    EXPECT_EQ(h.scheduler.pending(), 0u);
}

TEST(SharedChatLinks, OpensAtTheFirstCheckAfterSearchTurnsOn) {
    Harness h;
    h.links.open({chat});
    h.scheduler.advance(std::chrono::milliseconds(2000));
    EXPECT_TRUE(h.opened.isEmpty());
    h.searchOn = true;
    // Search came on at 2000 ms; nothing opens by 2499 ms, and the check at 2500 ms opens the
    // link.
    h.scheduler.advance(std::chrono::milliseconds(499));
    EXPECT_TRUE(h.opened.isEmpty());
    h.scheduler.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(h.opened, QList<QUrl>{chat});
    EXPECT_TRUE(h.alerts.isEmpty());
}

TEST(SharedChatLinks, AlertsAfterTenSecondsWhenSearchStaysOff) {
    Harness h;
    h.links.open({chat});
    h.scheduler.advance(std::chrono::milliseconds(9999));
    EXPECT_TRUE(h.alerts.isEmpty());
    h.scheduler.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(h.alerts, QStringList{SharedChatLinks::alertMessage});
    EXPECT_TRUE(h.opened.isEmpty());
    EXPECT_EQ(h.scheduler.pending(), 0u);
}

TEST(SharedChatLinks, IgnoresListsWithoutAChatLink) {
    Harness h;
    h.links.open(
        {QUrl(QStringLiteral("corvane://chat/F-1")), QUrl(QStringLiteral("corvane://x/F1"))});
    // Twice the ten seconds after which a waiting link alerts, so a wait begun by mistake would
    // show.
    h.scheduler.advance(std::chrono::seconds(20));
    EXPECT_TRUE(h.opened.isEmpty());
    EXPECT_TRUE(h.alerts.isEmpty());
}

} // namespace
