/*
 * Checks how the model waits for leave to control a terminal: it asks again on a timer and
 * restarts the refused sessions once the answer is yes. Two service callbacks take the system's
 * place, one handing out the answer a test has set and counting the calls, the other recording the
 * size of each restart batch. Tests advance the scheduler by hand, then wait briefly for the check
 * to run.
 */
#include "CompanionFixture.h"

#include <QThread>

class CompanionRefusalTest : public CompanionFixture {
protected:
    void SetUp() override {
        CompanionFixture::SetUp();
        cliPath.reset(); // no CLI needed here
    }
    CompanionServices services() {
        CompanionServices s = CompanionFixture::services();
        // The callbacks hold shared pointers and no reference to the test object, so a late call
        // still finds live state.
        auto answers = access;
        s.terminalAccess = [answers](const QString&, bool ask) {
            EXPECT_FALSE(ask); // the watch never prompts
            ++answers->asked;
            return answers->answer.load();
        };
        auto restarted = this->restarted;
        s.restart = [restarted](const std::vector<AgentSession>& sessions) {
            restarted->push_back(sessions.size());
        };
        return s;
    }
    Companion& model() {
        companion = std::make_unique<Companion>(LaunchOptions{}, services());
        settle();
        return *companion;
    }
    static AgentSession session(int pid) {
        AgentSession s;
        s.pid = pid;
        // A fixed start time lets two sessions built from one pid give the same id, by which the
        // refusal finds them.
        s.started = 1700000000;
        return s;
    }
    // One 2 s wait and the check it starts.
    void poll() {
        // Read before the advance, since a check that ran during it would otherwise go unnoticed.
        const int before = access->asked;
        scheduler.advance(std::chrono::seconds(2));
        waitUntil([&] { return access->asked > before; }, std::chrono::seconds(2));
        // A condition that is never met uses up the full 30 ms, time for the answer to be handled
        // before the next advance.
        waitUntil([] { return false; }, std::chrono::milliseconds(30));
    }

    struct Access {
        std::atomic<TerminalAccess> answer{TerminalAccess::denied};
        std::atomic<int> asked{0};
    };
    std::shared_ptr<Access> access = std::make_shared<Access>();
    std::shared_ptr<std::vector<std::size_t>> restarted =
        std::make_shared<std::vector<std::size_t>>();
};

TEST_F(CompanionRefusalTest, PollsEveryTwoSecondsAndRestartsTheWaitingSessionsTogether) {
    Companion& m = model();
    m.setRestartSessions({session(10), session(11), session(12)});
    m.setRestartNote(QString("Allow Corvane to control Ghostty."));
    // Comes after the note, because a changed note drops the refusal. Session 11 is left out, so
    // the restart covers 10 and 12 alone, one batch of 2.
    m.setRefusedTerminal(Companion::RefusedTerminal{
        "com.mitchellh.ghostty", "Ghostty", {session(10).id(), session(12).id()}});

    scheduler.advance(std::chrono::milliseconds(1999));
    waitUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(access->asked, 0);
    for (TerminalAccess answer : {TerminalAccess::denied, TerminalAccess::notRunning}) {
        access->answer = answer;
        poll();
    }
    EXPECT_EQ(access->asked, 2);
    EXPECT_TRUE(restarted->empty());

    access->answer = TerminalAccess::allowed;
    poll();
    ASSERT_TRUE(waitUntil([&] { return !restarted->empty(); }));
    EXPECT_EQ(*restarted, std::vector<std::size_t>{2});
    EXPECT_FALSE(m.restartNote().has_value());
    EXPECT_FALSE(m.refusedTerminal().has_value());
    // The watch has ended.
    const int asked = access->asked;
    scheduler.advance(std::chrono::seconds(10));
    waitUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(access->asked, asked);
}

TEST_F(CompanionRefusalTest, TheSameNoteAgainLeavesTheRefusalAndItsWatchAlone) {
    Companion& m = model();
    m.setRestartNote(QString("Allow it."));
    const QDateTime noted = m.restartNoteAt();
    m.setRefusedTerminal(Companion::RefusedTerminal{"org.gnome.Terminal", "Terminal", {"1@2"}});
    // Moves the time on so that a note stamped afresh would show a different time.
    clock.advance(std::chrono::seconds(1));
    m.setRestartNote(QString("Allow it."));
    EXPECT_TRUE(m.refusedTerminal().has_value());
    EXPECT_EQ(m.restartNoteAt(), noted);
    poll();
    EXPECT_EQ(access->asked, 1);

    // Another note ends the wait.
    m.setRestartNote(QString("Restarted."));
    EXPECT_FALSE(m.refusedTerminal().has_value());
    EXPECT_GT(m.restartNoteAt(), noted);
    scheduler.advance(std::chrono::seconds(6));
    waitUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_EQ(access->asked, 1);
}
