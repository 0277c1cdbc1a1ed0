#include "CompanionFixture.h"

// The restart prompts' two steps with their 5 s lapse, and the sign-in progress relay.

namespace {

AgentSession session(qint32 pid) {
    AgentSession s;
    s.harness = QStringLiteral("codex");
    s.pid = pid;
    return s;
}

class CompanionPromptsTest : public CompanionFixture {
protected:
    void SetUp() override {
        CompanionFixture::SetUp();
        cliPath.reset(); // no CLI: nothing but the prompts moves
        start();
        settle();
        CompanionHooks hooks;
        hooks.haptic = [this] {
            ++haptics;
        };
        hooks.restartSession = [this](const AgentSession& s) {
            restarted.push_back(s.id());
        };
        hooks.restartAll = [this](const std::vector<AgentSession>& all) {
            restartedAll.push_back(all.size());
        };
        hooks.restartableSessions = [] {
            return std::vector<AgentSession>{session(7)};
        };
        companion->setHooks(hooks);
    }
    void wait(std::chrono::milliseconds ms) { scheduler.advance(ms); }

    int haptics = 0;
    std::vector<QString> restarted;
    std::vector<std::size_t> restartedAll;
};

TEST_F(CompanionPromptsTest, SecondPressWithinFiveSecondsRestartsOnce) {
    Companion& c = *companion;
    const AgentSession a = session(1);
    c.requestRestart(a);
    EXPECT_EQ(c.confirmingRestart(), a.id());
    EXPECT_EQ(haptics, 0);
    wait(std::chrono::seconds(4));
    c.requestRestart(a);
    EXPECT_EQ(restarted, (std::vector<QString>{a.id()}));
    EXPECT_EQ(haptics, 1);
    EXPECT_FALSE(c.confirmingRestart());
    wait(std::chrono::seconds(2));
    EXPECT_FALSE(c.confirmingRestart());

    c.requestRestart(a); // arms again; lapses 5 s later without a restart
    wait(std::chrono::milliseconds(4999));
    EXPECT_TRUE(c.confirmingRestart());
    wait(std::chrono::milliseconds(1));
    EXPECT_FALSE(c.confirmingRestart());
    EXPECT_EQ(restarted.size(), 1u);
}

TEST_F(CompanionPromptsTest, PromptMovesBetweenItemsAndTheFirstArmingLapsesIt) {
    Companion& c = *companion;
    const AgentSession a = session(1), b = session(2);
    c.requestRestart(a);
    wait(std::chrono::seconds(1));
    c.requestRestart(b);
    EXPECT_EQ(c.confirmingRestart(), b.id());
    wait(std::chrono::seconds(1));
    c.requestRestart(a); // A again, 2 s after its first arming
    wait(std::chrono::seconds(3));
    EXPECT_FALSE(c.confirmingRestart()); // the first arming of A lapsed it
    EXPECT_TRUE(restarted.empty());
}

TEST_F(CompanionPromptsTest, RestartAllLapsesOnlyWithItsLatestArming) {
    Companion& c = *companion;
    c.requestRestart(session(1));
    c.requestRestartAll();
    EXPECT_TRUE(c.confirmingRestartAll());
    EXPECT_FALSE(c.confirmingRestart());
    EXPECT_EQ(c.restartAllArmed(), 1);

    wait(std::chrono::seconds(3));
    c.requestRestartAll(); // confirmed
    EXPECT_EQ(restartedAll, (std::vector<std::size_t>{1}));
    EXPECT_EQ(haptics, 1);
    EXPECT_EQ(c.restartAllArmed(), 1);

    c.requestRestartAll();         // armed again at 3 s
    wait(std::chrono::seconds(2)); // the first arming's lapse finds a newer one
    EXPECT_TRUE(c.confirmingRestartAll());
    wait(std::chrono::seconds(3));
    EXPECT_FALSE(c.confirmingRestartAll());
}

TEST_F(CompanionPromptsTest, RelayPublishesEveryReportAndOutlivesNothing) {
    auto relay = companion->signInRelay();
    int published = 0;
    QObject::connect(companion.get(), &Companion::changed, [&](Companion::Field f) {
        published += f == Companion::Field::signInProgress;
    });
    relay(SignInProgress(SignInProgress::Starting));
    relay(SignInProgress(SignInProgress::Starting));
    EXPECT_EQ(published, 2);
    EXPECT_EQ(companion->signInProgress(), SignInProgress(SignInProgress::Starting));
    relay(std::nullopt);
    EXPECT_FALSE(companion->signInProgress());
    companion->shutdown();
    companion.reset();
    relay(SignInProgress(SignInProgress::Finishing)); // the model is gone: nothing happens
}

} // namespace
