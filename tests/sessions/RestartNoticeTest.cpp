/*
 * Checks when a connection update leads to a notice, using a notifier that records titles and
 * bodies instead of showing them. The fixture installs it around each test, and the tests make
 * static calls and read back the record.
 */
#include "sessions/RestartNotice.h"

#include "platform/UserDefaults.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

class FakeNotifier : public RestartNotice::Notifier {
public:
    bool allowed = true;
    std::vector<std::pair<QString, QString>> shown;
    bool authorized() override { return allowed; }
    void show(const QString& title, const QString& body) override {
        shown.emplace_back(title, body);
    }
};

class RestartNoticeTest : public ::testing::Test {
protected:
    void SetUp() override { RestartNotice::setNotifier(fake); }
    // Set through a static call, the notifier would otherwise outlast this fixture.
    void TearDown() override { RestartNotice::setNotifier(nullptr); }
    std::shared_ptr<FakeNotifier> fake = std::make_shared<FakeNotifier>();
};

TEST_F(RestartNoticeTest, EachChangeIsAnnouncedOncePerHarness) {
    RestartNotice::connectionUpdate("codex", 100);
    RestartNotice::connectionUpdate("codex", 100);
    // Neither the repeated 100 nor the earlier 90 adds a notice; the later 100.5 below does.
    RestartNotice::connectionUpdate("codex", 90);
    ASSERT_EQ(fake->shown.size(), 1u);
    EXPECT_EQ(fake->shown[0].first, "Restart Codex to load Corvane changes");
    EXPECT_EQ(fake->shown[0].second,
              QString::fromUtf8("Open Pelm Corvane in the status bar to restart affected apps and "
                                "sessions when you\u2019re ready."));
    // 50 is below codex's 100 yet still announced, because the last announced time is kept per
    // harness.
    RestartNotice::connectionUpdate("pi", 50);
    RestartNotice::connectionUpdate("codex", 100.5);
    EXPECT_EQ(fake->shown.size(), 3u);
    EXPECT_EQ(UserDefaults::standard().value("corvaneRestartNoticeAt.codex").toDouble(), 100.5);
}

TEST_F(RestartNoticeTest, WithoutNoticesAChangeStillCountsAsAnnounced) {
    fake->allowed = false;
    RestartNotice::connectionUpdate("codex", 100);
    RestartNotice::post("Codex quit", "note");
    EXPECT_TRUE(fake->shown.empty());
    fake->allowed = true;
    // The 100 already counted while notices were off, so allowing them does not bring it back.
    RestartNotice::connectionUpdate("codex", 100);
    EXPECT_TRUE(fake->shown.empty());
    // Unlike an update, a post refused earlier is shown when repeated.
    RestartNotice::post("Codex quit", "note");
    EXPECT_EQ(fake->shown, (std::vector<std::pair<QString, QString>>{{"Codex quit", "note"}}));
}

} // namespace
