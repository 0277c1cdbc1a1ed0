/*
 * Tests asking the system for permission to control a terminal, with the system query replaced by
 * a fake. The fixture swaps in a determiner that blocks on a shared Prompt, so a test can hold the
 * question open, start more callers or run out their wait, then close it and see who gets which
 * answer. Asks run off the test's thread, so results are polled for.
 */
#include "sessions/TerminalControl.h"

#include "support/FakeScheduler.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using TerminalControl::Access;

namespace {

// Lets a test start a call and go on while it is pending. `out` must outlive the task.
QCoro::Task<void> store(QCoro::Task<Access> task, std::optional<Access>* out) {
    *out = co_await task;
}

// A system query that blocks while its prompt is "open".
struct Prompt {
    // Atomic because the blocked query changes it on its own thread while the test polls it.
    std::atomic<int> asked{0};
    std::atomic<Access> answer{Access::allowed};
    std::mutex lock;
    std::condition_variable closed;
    bool open = true;

    void close() {
        {
            // The flag changes under the lock so that a waiter between its check and its sleep
            // cannot miss the wake-up.
            std::lock_guard guard(lock);
            open = false;
        }
        closed.notify_all();
    }
    void waitUntilClosed() {
        std::unique_lock guard(lock);
        // Returns at once when already closed. Nothing opens the prompt again, so asks after
        // close() do not block.
        closed.wait(guard, [this] { return !open; });
    }
};

class TerminalControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = TerminalControl::determiner();
        // The lambda holds its own share of the prompt, so an ask still running does not depend on
        // the fixture.
        auto p = prompt;
        TerminalControl::determiner() = [p](const QString&, bool ask) {
            // Checks that may not ask return here, without blocking or being counted.
            if (!ask)
                return p->answer == Access::notRunning ? Access::notRunning : Access::unanswered;
            ++p->asked;
            p->waitUntilClosed();
            return p->answer.load();
        };
    }
    void TearDown() override {
        // The order matters: closing frees blocked asks, the wait lets them end, and only then is
        // the real determiner put back.
        prompt->close();
        waitUntil([] { return TerminalControl::asks().running() == 0; });
        TerminalControl::determiner() = saved;
    }
    std::shared_ptr<Prompt> prompt = std::make_shared<Prompt>();
    TerminalControl::Determiner saved;
};

TEST_F(TerminalControlTest, OnlyScriptedTerminalsHaveAnId) {
    AgentSession s;
    EXPECT_FALSE(TerminalControl::bundleID(s));
    s.terminalBundle = "/usr/bin/wezterm-gui";
    EXPECT_FALSE(TerminalControl::bundleID(s));
    s.terminalBundle = "/Applications/iTerm.app";
    EXPECT_EQ(TerminalControl::bundleID(s), QString("com.googlecode.iterm2"));
    s.terminalBundle = "/Applications/iTerm2.app";
    EXPECT_EQ(TerminalControl::bundleID(s), QString("com.googlecode.iterm2"));
    // Inside tmux there is no id, even though the bundle is still iTerm.
    s.tmux = "/usr/bin/tmux";
    EXPECT_FALSE(TerminalControl::bundleID(s));
}

TEST_F(TerminalControlTest, CallersShareOnePromptPerTerminal) {
    std::optional<Access> a, b, c;
    auto first = store(TerminalControl::check("com.apple.Terminal", true), &a);
    auto second = store(TerminalControl::check("com.apple.Terminal", true), &b);
    ASSERT_TRUE(waitUntil([&] { return prompt->asked == 1; }));
    // Set before closing, because the ask reads its answer once it wakes.
    prompt->answer = Access::denied;
    prompt->close();
    ASSERT_TRUE(waitUntil([&] { return a && b; }));
    EXPECT_EQ(*a, Access::denied);
    EXPECT_EQ(*b, Access::denied);
    EXPECT_EQ(prompt->asked, 1);
    // Once it has finished, the next caller asks again.
    auto third = store(TerminalControl::check("com.apple.Terminal", true), &c);
    ASSERT_TRUE(waitUntil([&] { return c.has_value(); }));
    EXPECT_EQ(prompt->asked, 2);
}

TEST_F(TerminalControlTest, AWaitThatRunsOutIsUnansweredWhileTheAskGoesOn) {
    FakeScheduler scheduler;
    std::optional<Access> late, joined;
    auto waiting = store(
        TerminalControl::access("com.mitchellh.ghostty", std::chrono::seconds(60), &scheduler),
        &late);
    ASSERT_TRUE(waitUntil([&] { return prompt->asked == 1; }));
    scheduler.advance(std::chrono::seconds(59));
    // Gives a wait that ended too early the chance to show itself before the check at 59 seconds.
    QCoreApplication::processEvents();
    EXPECT_FALSE(late);
    scheduler.advance(std::chrono::seconds(1));
    ASSERT_TRUE(waitUntil([&] { return late.has_value(); }));
    EXPECT_EQ(*late, Access::unanswered);

    // The first caller gave up, but its ask is still open. This one joins it, so `asked` stays at
    // 1 and the late answer still arrives.
    auto joining = store(
        TerminalControl::access("com.mitchellh.ghostty", std::chrono::seconds(60), &scheduler),
        &joined);
    prompt->close();
    ASSERT_TRUE(waitUntil([&] { return joined.has_value(); }));
    EXPECT_EQ(*joined, Access::allowed);
    EXPECT_EQ(prompt->asked, 1);
}

TEST_F(TerminalControlTest, CheckingWithoutAskingNeverPrompts) {
    EXPECT_EQ(runTask(TerminalControl::check("com.apple.Terminal", false)), Access::unanswered);
    prompt->answer = Access::notRunning;
    EXPECT_EQ(runTask(TerminalControl::check("com.apple.Terminal", false)), Access::notRunning);
    EXPECT_EQ(prompt->asked, 0);
    // The last check goes through the determiner that was there before SetUp, not the fake.
    TerminalControl::determiner() = saved;
    EXPECT_EQ(runTask(TerminalControl::check("com.apple.Terminal", true)), Access::allowed);
}

} // namespace
