#include "cli/CLIRun.h"

#include "StandInCLI.h"
#include "cli/CLIGate.h"
#include "cli/Command.h"
#include "platform/SchedulerSleep.h"
#include "policy/PolicyDenied.h"
#include "policy/PolicyTestRoot.h"
#include "support/StandInLog.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

namespace {

// The stand-in, found a turn of the event loop later, as a search would be; `meanwhile` runs
// during the search.
CLIRun::Locate searched(std::function<void()> meanwhile = {}) {
    return [meanwhile]() -> QCoro::Task<ResolvedCLI> {
        return [](std::function<void()> during) -> QCoro::Task<ResolvedCLI> {
            auto turn = Scheduler::mainThread().sleep(std::chrono::milliseconds(0));
            co_await std::move(turn);
            if (during)
                during();
            co_return standIn();
        }(meanwhile);
    };
}

// What one run ended in.
struct Ended {
    bool done = false;
    bool ok = false;
    bool denied = false;
    bool cancelled = false;
    bool launched = false;
};

QCoro::Task<> record(CLIRun::Locate locate, CLIRun::Options options, Ended& ended) {
    options.launching = [&ended] {
        ended.launched = true;
    };
    auto running = CLIRun::run(std::move(locate), Command::accountStatus,
                               std::make_shared<CLIWorker>(), std::move(options));
    try {
        co_await running;
        ended.ok = true;
    } catch (const PolicyDenied&) {
        ended.denied = true;
    } catch (const CLIError& error) {
        ended.cancelled = error.kind() == CLIError::Kind::cancelled;
    }
    ended.done = true;
}

// waitFor would never return from a task that throws.
Ended runOnce(CLIRun::Locate locate, CLIRun::Options options) {
    Ended ended;
    record(std::move(locate), std::move(options), ended);
    EXPECT_TRUE(waitUntil([&] { return ended.done; }, std::chrono::seconds(60)));
    return ended;
}

int starts() {
    int count = 0;
    for (const Json& entry :
         StandInLog::records(qEnvironmentVariable("XDG_STATE_HOME") + "/pelm-standin"))
        if (entry.find("event") && entry.find("event")->toString() == "start")
            ++count;
    return count;
}

// Every caller's run checks the policy before and after locating the CLI, against the same
// snapshot, and always hands its gate slot back, however it ends.
TEST(CLIRun, GatesOnThePolicyAroundLocatingAndReturnsItsSlot) {
    if (TestEnvironment::pelm().isEmpty())
        GTEST_SKIP() << "no stand-in CLI in this build";
    PolicyTestRoot root;
    CLIGate gate(1);

    // A policy that appears while the CLI is searched for stops the run before any child.
    const int before = starts();
    Ended ended = runOnce(searched([&root] { root.writeValidMarker(); }), {.gate = &gate});
    EXPECT_TRUE(ended.denied);
    EXPECT_FALSE(ended.launched);
    EXPECT_EQ(starts(), before);
    QFile::remove(root.markerPath());

    // An owner that went while the run waited for its slot ends the run there and gives it back.
    int asked = 0;
    CLIRun::Options leaving{.gate = &gate};
    leaving.stillWanted = [&asked] {
        if (++asked == 3) // at the start, after locating, after the slot
            throw CLIError::cancelled();
    };
    ended = runOnce(searched(), leaving);
    EXPECT_TRUE(ended.cancelled);
    EXPECT_FALSE(ended.launched);
    EXPECT_TRUE(waitUntil([&] { return gate.inUse() == 0; }));

    // A run that went through gives its slot back too.
    ended = runOnce(searched(), {.gate = &gate});
    EXPECT_TRUE(ended.ok);
    EXPECT_TRUE(ended.launched);
    EXPECT_EQ(starts(), before + 1);
    EXPECT_TRUE(waitUntil([&] { return gate.inUse() == 0; }));
}

// An outdated CLI is cleared only by a later run of the command it lacked: runs of that command
// with other values count, other options and other commands do not.
TEST(CLIRun, ACommandIsItsWordsAndOptionNamesWithoutValues) {
    struct Case {
        QStringList a, b;
        bool same;
    };
    const Case cases[] = {
        {{"account", "usage", "--days", "7", "--by", "harness"},
         {"account", "usage", "--days", "30", "--by", "key"},
         true},
        {{"account", "usage", "--days", "7", "--by", "harness"},
         {"account", "usage", "--days", "7"},
         false},
        {{"configure", "models", "codex"}, {"configure", "models", "codex"}, true},
        {{"configure", "models", "codex"}, {"configure", "model", "codex", "--model", "m"}, false},
        {{"workloads", "edit", "w1", "--capable-model=a"},
         {"workloads", "edit", "w1", "--capable-model=b"},
         true},
        {{"account", "status"}, {"account", "usage", "--days", "1"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CLIRun::commandOf(c.a) == CLIRun::commandOf(c.b), c.same)
            << c.a.join(' ').toStdString() << " | " << c.b.join(' ').toStdString();
    EXPECT_EQ(CLIRun::commandOf({"account", "usage", "--days", "7", "--by", "harness"}),
              "account usage --days --by");
}

} // namespace
