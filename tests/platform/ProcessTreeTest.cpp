#include "platform/ProcessTree.h"

#include "platform/Blocking.h"
#include "platform/ChildProcess.h"
#include "support/ChildEnvironment.h"
#include "support/ProcessProbe.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QFile>
#include <atomic>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>

using namespace std::chrono_literals;

namespace {

TEST(ProcessTreeListing, WalksChildrenBreadthFirstAndSkipsOddLines) {
    struct Case {
        const char* name;
        const char* listing;
        pid_t pid;
        std::vector<pid_t> family;
    };
    const Case cases[] = {
        {"no descendants", "  1     0\n 10     1\n", 10, {10}},
        {"P with Q and R, S under Q", "  10  1\n  11 10\n  12 10\n  13 11\n", 10, {10, 11, 12, 13}},
        {"children in listing order", "  12 10\n  11 10\n", 10, {10, 12, 11}},
        {"three numbers ignored", "  11 10 5\n  12 10\n", 10, {10, 12}},
        {"two numbers and a word count", "  11 x 10\n", 10, {10, 11}},
        {"empty lines and padding", "\n\n     11      10   \n\n", 10, {10, 11}},
        {"id absent from the listing", "  2 1\n", 10, {10}},
        {"a loop in the links ends", "  10 11\n  11 10\n", 10, {10, 11}},
        {"out of 32-bit range skipped", "  99999999999 10\n  12 10\n", 10, {10, 12}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProcessTree::parseListing(c.listing, c.pid), c.family) << c.name;
}

QString roleOf(pid_t pid) {
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> parts = file.readAll().split('\0');
    return parts.size() > 1 ? QString::fromUtf8(parts[1]) : QString();
}

// Starts the fake tree as a child on the blocking executor; the run ends once the tree is gone.
// Each process is known by its start time too: once it ends, its id may soon name another.
struct RunningTree {
    std::shared_ptr<ChildProcess> child;
    std::optional<ChildProcess::Result> result;
    std::map<QString, StartedProcess> processes;

    explicit RunningTree(QStringList arguments) {
        const bool ignoring = arguments.contains(QStringLiteral("ignore-term"));
        ChildProcess::Spec spec;
        spec.program = TestEnvironment::fake(QStringLiteral("tree"));
        spec.arguments = QStringList{QStringLiteral("P")} + arguments;
        child = std::make_shared<ChildProcess>(spec);
        ChildProcess::runAsync(child).then([this](ChildProcess::Result r) { result = r; });
        // A child forked but not yet started as itself still shows its parent's role: the tree
        // is up once each of the four roles is its own process (and ignores SIGTERM, when told).
        waitUntil([&] {
            processes.clear();
            if (child->pid() != 0)
                for (pid_t pid : ProcessTree::family(child->pid()))
                    if (const auto process = started(pid);
                        process && (!ignoring || ignores(pid, SIGTERM)))
                        processes[roleOf(pid)] = *process;
            return processes.size() == 4 && processes.count("P") && processes.count("Q") &&
                   processes.count("R") && processes.count("S");
        });
    }
    pid_t pid(const QString& role) const {
        const auto found = processes.find(role);
        return found == processes.end() ? 0 : found->second.pid;
    }
    ~RunningTree() {
        child->cancel();
        waitUntil([&] { return result.has_value(); });
    }
};

TEST(ProcessTree, FamilyOfARealTreeAndDeepestFirstTermination) {
    RunningTree tree({});
    ASSERT_EQ(tree.processes.size(), 4u);
    const pid_t p = tree.pid("P"), q = tree.pid("Q"), r = tree.pid("R"), s = tree.pid("S");
    EXPECT_EQ(ProcessTree::family(p), (std::vector<pid_t>{p, q, r, s}));

    EXPECT_EQ(ProcessTree::terminate(p), (std::vector<pid_t>{s, r, q, p}));
    EXPECT_TRUE(waitUntil([&] { return tree.result.has_value(); }, 5s));
    // A signalled process still needs its turn on a processor to end.
    for (const auto& [role, process] : tree.processes)
        EXPECT_TRUE(waitUntil([&] { return !alive(process); }, 5s)) << role.toStdString();
    ASSERT_TRUE(tree.result);
    EXPECT_EQ(tree.result->signal, SIGTERM);
}

TEST(ProcessTree, TreeIgnoringSigtermDiesBySigkillAfterTheGrace) {
    RunningTree tree({QStringLiteral("ignore-term")});
    ASSERT_EQ(tree.processes.size(), 4u);
    const auto begun = std::chrono::steady_clock::now();
    ProcessTree::terminate(tree.pid("P"));
    EXPECT_TRUE(waitUntil([&] { return tree.result.has_value(); }, 8s));
    const auto took = std::chrono::steady_clock::now() - begun;
    EXPECT_GE(took, 1500ms);
    for (const auto& [role, process] : tree.processes)
        EXPECT_TRUE(waitUntil([&] { return !alive(process); }, 5s)) << role.toStdString();
    ASSERT_TRUE(tree.result);
    EXPECT_EQ(tree.result->signal, SIGKILL);
}

TEST(ProcessTree, SignalsSkipAnIdThatNowNamesAnotherProcess) {
    pid_t pid = 0;
    char sleepName[] = "sleep", seconds[] = "30";
    char* argv[] = {sleepName, seconds, nullptr};
    ChildEnvironment variables;
    ASSERT_EQ(posix_spawnp(&pid, "sleep", nullptr, nullptr, argv, variables.envp()), 0);
    const auto start = ProcessTree::startTime(pid);
    ASSERT_TRUE(start);

    // A family listed for an earlier process with the same id: neither signal may reach it.
    ProcessTree::terminate({ProcessTree::Entry{pid, 1, pid, *start + 1}}, 50ms);
    std::atomic<bool> pastTheKill{false}; // the delayed SIGKILL was due well before this
    Blocking::after(250ms, [&] { pastTheKill = true; });
    ASSERT_TRUE(waitUntil([&] { return pastTheKill.load(); }));
    EXPECT_TRUE(alive(pid));

    ProcessTree::terminate({ProcessTree::Entry{pid, 1, pid, *start}}, 50ms);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status));
}

} // namespace
