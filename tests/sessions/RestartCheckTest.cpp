/*
 * Builds small ledgers in memory and checks which rows RestartCheck makes of them: the agent
 * sessions and desktop apps that began before a change they have not loaded, and the model a
 * resumed session gets. It also checks which desktop apps DesktopHosts names for quitting, given
 * lists of harnesses. Times are small epoch seconds, so before and after can be read straight off
 * the numbers.
 */
#include "sessions/RestartCheck.h"

#include "sessions/LaunchFiles.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace SettingsChanges;

namespace {

QDateTime at(double seconds) {
    return QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000), QTimeZone::utc());
}

AgentSession session(const QString& harness, double started, qint32 pid = 1) {
    AgentSession s;
    s.harness = harness;
    s.pid = pid;
    s.started = started;
    return s;
}

State ledger() {
    State state;
    Harness& codex = state.harnesses["codex"];
    codex.terminal = Stamp{100, "Corvane was turned off"};
    codex.desktop = Stamp{100, "Corvane was turned off"};
    codex.revisions = {Revision{90, 100, 100, "A", "B"}};
    return state;
}

TEST(RestartCheckTest, SessionsStartedBeforeARealChange) {
    State state = ledger();
    // A start at exactly 100 already has the change stamped 100, while 99.9 does not. The pi
    // session is oldest of the three but has no entry in the ledger, so age alone picks nothing.
    const auto picked = RestartCheck::sessions(
        {session("codex", 100, 1), session("codex", 99.9, 2), session("pi", 1, 3)}, state);
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0].pid, 2);

    // Turned off and on again after the session started: nothing to do; began before: restart.
    Harness& codex = state.harnesses["codex"];
    // A to B to A ends where it began, so a session from 90 still matches. One from 91.5 falls
    // between the 91 and 92 of the first revision and is listed.
    codex.revisions = {Revision{91, 92, 92, "A", "B"}, Revision{95, 100, 100, "B", "A"}};
    EXPECT_TRUE(RestartCheck::sessions({session("codex", 90)}, state).empty());
    EXPECT_EQ(RestartCheck::sessions({session("codex", 91.5)}, state).size(), 1u);
    // A CLI restart time of 95 is later than the start at 90, so it lists the session even though
    // the revisions cancel out.
    codex.cliRestartAt = 95;
    EXPECT_EQ(RestartCheck::sessions({session("codex", 90)}, state).size(), 1u);
}

TEST(RestartCheckTest, ModelChangeFillsTheResumeModelUnlessPinned) {
    State state = ledger();
    state.harnesses["codex"].model = ModelChange{"gpt-5", 100};
    AgentSession free = session("codex", 50);
    AgentSession pinned = free;
    pinned.pinsModel = true;
    AgentSession chosen = free;
    chosen.resumeModel = "mine";
    const auto out = RestartCheck::sessions({free, pinned, chosen}, state);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].resumeModel, QString("gpt-5"));
    // Comparing whole values shows that a pinned model or one already chosen leaves the session
    // exactly as it came in.
    EXPECT_EQ(out[1], pinned);
    EXPECT_EQ(out[2], chosen);
    // The model now changed at 40, before the session began at 50. The stamp at 100 still lists
    // the session, but no model is filled in.
    state.harnesses["codex"].model->changed = 40;
    EXPECT_FALSE(RestartCheck::sessions({free}, state)[0].resumeModel);
}

TEST(RestartCheckTest, DesktopApps) {
    const State state = ledger();
    const std::vector<RunningApp> running{
        {"Codex", QString("org.other.codex"), at(10)},   // another maker
        {"Codex", std::nullopt, at(10)},                 // no id
        {"ChatGPT", QString("com.openai.chat"), at(60)}, // two instances: the earlier counts
        {"ChatGPT", QString("com.openai.chat"), at(50)},
        {"Claude", QString("com.anthropic.claude"), at(1)},
    };
    // The two ChatGPT instances fold into one row that keeps the start at 50. Claude is left out
    // because this ledger has an entry for codex alone.
    const auto rows = RestartCheck::apps(running, state);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (DesktopAppRestart{"ChatGPT", "codex", at(50)}));
    EXPECT_EQ(rows[0].id(), "app:ChatGPT");

    // Starting at the moment of the change is not before it, and an app without a start time is
    // not listed either.
    EXPECT_TRUE(RestartCheck::apps({{"Codex", QString("com.openai.codex"), at(100)},
                                    {"Codex", QString("com.openai.codex"), std::nullopt}},
                                   state)
                    .empty());
    EXPECT_EQ(RestartCheck::apps({{"Codex", QString("com.openai.codex"), at(99)}}, state)[0].id(),
              "app:Codex");

    State claudeOnly;
    claudeOnly.harnesses["desktop"].desktop = Stamp{100, "Corvane was set up"};
    // Claude started at 1, long before the stamp at 100, yet a change to the desktop harness lists
    // no row here.
    EXPECT_TRUE(RestartCheck::apps(running, claudeOnly).empty());

    // One harness can stand for two apps: codex gives both Codex and ChatGPT. The order stays
    // Codex, ChatGPT, Claude even when desktop comes in the first list and codex in the last, and
    // claude-code alone gives no app.
    EXPECT_EQ(DesktopHosts::toQuit({}, {"codex"}, {}), (QStringList{"Codex", "ChatGPT"}));
    EXPECT_EQ(DesktopHosts::toQuit({"desktop"}, {}, {"codex"}),
              (QStringList{"Codex", "ChatGPT", "Claude"}));
    EXPECT_TRUE(DesktopHosts::toQuit({"claude-code"}, {}, {}).isEmpty());
}

} // namespace
