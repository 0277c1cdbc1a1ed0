/*
 * Runs real child processes, mostly small shell scripts, and checks what ChildProcess reports of
 * them: output, exit code or signal, launch failures and the reason a run was stopped. A Spec
 * describes the program, its limits and callbacks; run() blocks until a Result is there, while
 * runAsync and start hand back a future. The LineSplitter tests come first, on the splitting of
 * chunks into lines. The tests of stopping also look for processes left behind, which is why
 * children carry a random marker or report a stat line.
 */
#include "platform/ChildProcess.h"

#include "platform/Blocking.h"
#include "platform/LineSplitter.h"
#include "platform/ProcessTree.h"
#include "support/ProcessProbe.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <atomic>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <qcorofuture.h>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

using Spec = ChildProcess::Spec;
using Result = ChildProcess::Result;

// The script goes to sh as a single argument, so it needs no quoting for an outer shell. Anything
// a test adds to the arguments after it becomes $0, $1 and so on inside the script.
Spec shell(const QString& script) {
    Spec spec;
    spec.program = QStringLiteral("sh");
    spec.arguments = {QStringLiteral("-c"), script};
    return spec;
}

TEST(LineSplitter, SplitsLinesAcrossChunks) {
    struct Case {
        const char* name;
        std::vector<QByteArray> chunks;
        std::vector<QByteArray> lines;
    };
    const Case cases[] = {
        {"empty line skipped, tail is a last line", {"a\n\nb"}, {"a", "b"}},
        {"carriage return kept", {"x\r\n"}, {"x\r"}},
        {"line split over chunks", {"ab", "c", "d\ne", "f\n"}, {"abcd", "ef"}},
        {"many lines in one chunk", {"1\n2\n3\n"}, {"1", "2", "3"}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<QByteArray> lines;
        LineSplitter splitter([&](const QByteArray& line) { lines.push_back(line); });
        for (const QByteArray& chunk : c.chunks)
            splitter.append(chunk);
        // A last line without a newline is handed on only here: in the first case b is still held
        // after the one chunk has been appended.
        splitter.finish();
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

// The cap here is 4 bytes and applies to a line's whole length, not to a chunk. In the third case
// bc and de make exactly 4 and are still held, then fg makes 6: the splitter overflows, and the h
// that follows is not delivered although it is short.
TEST(LineSplitter, ALineOverTheCapEndsTheSplitting) {
    struct Case {
        const char* name;
        std::vector<QByteArray> chunks;
        std::vector<QByteArray> lines;
        bool overflowed;
    };
    const Case cases[] = {
        {"a line at the cap is kept", {"abcd\nef"}, {"abcd", "ef"}, false},
        {"a whole long line in one chunk", {"ab\nabcde\nx\n"}, {"ab"}, true},
        {"a long line growing over chunks", {"a\nbc", "de", "fg\nh\n"}, {"a"}, true},
        {"a tail that never ends", {"abc", "defgh"}, {}, true},
    };
    for (const Case& c : cases) {
        std::vector<QByteArray> lines;
        LineSplitter splitter([&](const QByteArray& line) { lines.push_back(line); }, 4);
        for (const QByteArray& chunk : c.chunks)
            splitter.append(chunk);
        // Finishing after an overflow must not hand out the held part as a last line: abc followed
        // by defgh gives no line at all.
        splitter.finish();
        EXPECT_EQ(lines, c.lines) << c.name;
        EXPECT_EQ(splitter.overflowed(), c.overflowed) << c.name;
    }
}

// The three cases reach different limits. The zeros contain no newline, so the line cap of 1 MiB
// stops them; the kept output is stopped by the cap that applies when none is set; and the last
// case has lines of one byte that are not kept, so only the explicit output cap can end it.
TEST(ChildProcess, AChildFloodingStdoutIsStoppedAtTheCapAsAFailure) {
    struct Case {
        const char* name;
        QString script;
        bool lines;
        bool keep;
        std::optional<qsizetype> outputCap;
    };
    // Each child would write without end; only the cap ends the run.
    const Case cases[] = {
        {"a line that never ends", "exec cat /dev/zero", true, false, std::nullopt},
        {"endless short lines, kept (a cap by default)", "exec yes", false, true, std::nullopt},
        {"endless lines, counted though not kept", "exec yes", true, false, qsizetype(1) << 20},
    };
    for (const Case& c : cases) {
        Spec spec = shell(c.script);
        spec.lineCap = qsizetype(1) << 20;
        spec.keepOutput = c.keep;
        spec.outputCap = c.outputCap;
        std::size_t longest = 0;
        if (c.lines)
            spec.onStdoutLine = [&](const QByteArray& line) {
                longest = std::max(longest, std::size_t(line.size()));
            };
        spec.timeout = 60s;
        // The 60 s time-out is only a backstop: timedOut must stay false, which shows that a cap
        // ended the run.
        const Result result = ChildProcess(spec).run();
        EXPECT_TRUE(result.outputTooLong) << c.name;
        EXPECT_FALSE(result.timedOut) << c.name;
        EXPECT_FALSE(result.succeeded()) << c.name;
        // A run stopped at a cap gives back no partial output, even when the output was to be
        // kept.
        EXPECT_TRUE(result.stdoutBytes.isEmpty()) << c.name;
        EXPECT_LE(longest, std::size_t(1) << 20) << c.name;
    }
}

// A line past the soft limit is dropped as it comes, never held whole; the lines around it, one
// exactly at the limit, still arrive, and the skipped line does not count against the hard cap.
TEST(ChildProcess, ALinePastTheSoftLimitIsSkippedWithoutBeingHeld) {
    // The limit is 1048576 bytes, the exact number of b's in the last line. The 40000000 a's are
    // past both this limit and the hard cap of 4194304, so the run succeeds only if the skipped
    // bytes are not counted towards the hard cap.
    const qsizetype limit = qsizetype(1) << 20;
    Spec spec = shell("printf 'short\\n'; head -c 40000000 /dev/zero | tr '\\0' a;"
                      "printf '\\nafter\\n'; head -c 1048576 /dev/zero | tr '\\0' b; echo");
    spec.lineCap = 4 * limit;
    spec.keepOutput = false;
    spec.timeout = 60s;
    std::vector<QByteArray> lines;
    int longLines = 0;
    spec.onStdoutLine = [&](const QByteArray& line) {
        lines.push_back(line);
    };
    spec.onLongLine = [&] {
        ++longLines;
    };
    ChildProcess child(spec);
    child.setLineLimit(limit);
    const Result result = child.run();
    EXPECT_TRUE(result.succeeded());
    // The long line is reported once, however many chunks it came in, and it does not reach
    // onStdoutLine, so three lines are left.
    EXPECT_EQ(longLines, 1);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "short");
    EXPECT_EQ(lines[1], "after");
    EXPECT_EQ(lines[2], QByteArray(limit, 'b'));
    EXPECT_LE(result.longestHeldLine, limit);
}

// A flood of stderr is no failure of its own: the run goes on to the child's exit, keeping the
// message it ends with. What is held stays at the stream's cap (a few hundred kilobytes unless
// a caller asks for more), however much the child writes, while a long failure message still
// comes back whole.
TEST(ChildProcess, AChildFloodingStderrKeepsItsLastBytesWithinTheCap) {
    const qsizetype standard = ChildProcess::defaultErrorCap;
    EXPECT_GE(standard, qsizetype(200) << 10);
    EXPECT_LE(standard, qsizetype(1) << 20);
    // 5 MB of noise, then a message of 200 kB (a long stack trace) ending in its last line.
    const QString flood = "head -c 5000000 /dev/zero | tr '\\0' x >&2; "
                          "head -c 200000 /dev/zero | tr '\\0' '\\n' >&2; "
                          "echo 'it failed' >&2; exit 3";
    // The last two rows have the same cap and differ in whether the output is kept: the callback
    // must get the same bytes either way.
    const struct {
        std::optional<qsizetype> cap; // none: the default
        bool keep;
    } cases[] = {{std::nullopt, true}, {qsizetype(1) << 20, true}, {qsizetype(1) << 20, false}};
    for (const auto& c : cases) {
        const qsizetype cap = c.cap.value_or(standard);
        Spec spec = shell(flood);
        if (c.cap)
            spec.errorCap = *c.cap;
        spec.keepOutput = c.keep;
        qsizetype delivered = 0;
        QByteArray first;
        spec.onStderr = [&](const QByteArray& chunk) {
            delivered += chunk.size();
            if (first.isEmpty())
                first = chunk.left(1);
        };
        spec.timeout = 60s;
        const Result result = ChildProcess(spec).run();
        EXPECT_EQ(result.exitCode, 3) << cap;
        EXPECT_FALSE(result.outputTooLong) << cap;
        // The callback gets the retained tail, not the whole stream of more than 5 MB. With a cap
        // of 1048576 that is the 200010 bytes of the message, preceded by the last 848566 x's of
        // the noise, so the first byte is an x.
        EXPECT_EQ(delivered, cap) << cap;
        EXPECT_EQ(first, "x") << cap;
        if (c.keep) {
            EXPECT_EQ(result.stderrBytes.size(), cap);
            const QByteArray message = QByteArray(200000, '\n') + "it failed\n";
            EXPECT_TRUE(result.stderrBytes.endsWith(message)) << cap;
            EXPECT_EQ(result.stderrBytes.at(0), 'x') << cap;
        } else {
            EXPECT_TRUE(result.stderrBytes.isEmpty());
        }
    }
}

TEST(ChildProcess, ReportsStatusOutputAndLaunchFailures) {
    std::vector<QByteArray> lines;
    QByteArray stderrSeen;
    Spec spec = shell(QStringLiteral("printf 'a\\n\\nb'; printf oops >&2; exit 3"));
    spec.onStdoutLine = [&](const QByteArray& line) {
        lines.push_back(line);
    };
    spec.onStderr = [&](const QByteArray& chunk) {
        stderrSeen += chunk;
    };
    Result result = ChildProcess(spec).run();
    EXPECT_TRUE(result.launched);
    EXPECT_EQ(result.exitCode, 3);
    // status() folds both ways of ending into one number: the exit code here, the signal's number
    // for the killed shell below.
    EXPECT_EQ(result.status(), 3);
    EXPECT_EQ(result.stdoutBytes, "a\n\nb");
    EXPECT_EQ(result.stderrBytes, "oops");
    EXPECT_EQ(stderrSeen, "oops");
    // The raw output keeps the empty line, while the line callback skips it and gets the
    // unfinished b as a last line.
    EXPECT_EQ(lines, (std::vector<QByteArray>{"a", "b"}));

    result = ChildProcess(shell(QStringLiteral("kill -KILL $$"))).run();
    EXPECT_FALSE(result.exitCode);
    EXPECT_EQ(result.signal, SIGKILL);
    EXPECT_EQ(result.status(), SIGKILL);

    // A program that cannot be found is a Result with launched false and the errno, not an
    // exception.
    result = ChildProcess::capture(QStringLiteral("corvane-no-such-program"), {}, 5s);
    EXPECT_FALSE(result.launched);
    EXPECT_EQ(result.launchErrorNumber, ENOENT);
    EXPECT_TRUE(result.launchError.contains(QStringLiteral("No such file or directory")));

    // The new Spec also drops the callbacks from above. The program itself exists here, so the
    // missing working directory alone makes the launch fail.
    spec = shell(QStringLiteral("true"));
    spec.workingDirectory = TestEnvironment::home() + QStringLiteral("/missing");
    result = ChildProcess(spec).run();
    EXPECT_FALSE(result.launched);
    EXPECT_FALSE(result.launchError.isEmpty());
}

TEST(ChildProcess, PassesEnvironmentDirectoryAndInput) {
    // The form ${GONE-unset} prints "unset" only if the variable does not exist, not if it is
    // merely empty, so it tells removal from clearing. The closing cat ends at end of input, so
    // the run also needs stdin closed after the bytes.
    Spec spec = shell(QStringLiteral("pwd; echo \"$ONE|${GONE-unset}|$PATH\"; cat"));
    spec.environment = Environment{{QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin")},
                                   {QStringLiteral("GONE"), QStringLiteral("x")}};
    // The changes are applied on top of the environment given above: a value sets a variable and
    // nullopt removes it.
    spec.environmentChanges = {{QStringLiteral("ONE"), QStringLiteral("1")},
                               {QStringLiteral("GONE"), std::nullopt}};
    spec.workingDirectory = TestEnvironment::home();
    spec.input = ChildProcess::Input::Bytes;
    spec.inputBytes = "from stdin";
    const Result result = ChildProcess(spec).run();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(result.stdoutBytes),
              TestEnvironment::home() + QStringLiteral("\n1|unset|/usr/bin:/bin\nfrom stdin"));
}

TEST(ChildProcess, LongLivedPeerTalksThroughStdinAndLines) {
    Spec spec;
    spec.program = QStringLiteral("cat");
    spec.input = ChildProcess::Input::Pipe;
    // Lines are added while the test polls their count, so both sides take the lock.
    std::mutex mutex;
    std::vector<QByteArray> lines;
    spec.onStdoutLine = [&](const QByteArray& line) {
        std::lock_guard lock(mutex);
        lines.push_back(line);
    };
    auto child = std::make_shared<ChildProcess>(spec);
    // Text written before the launch is held and must be the first thing the child reads.
    ASSERT_TRUE(child->write("queued before launch\n"));
    std::optional<Result> result;
    ChildProcess::runAsync(child).then([&](Result r) { result = r; });
    const auto count = [&] {
        std::lock_guard lock(mutex);
        return lines.size();
    };
    ASSERT_TRUE(waitUntil([&] { return count() == 1; }));
    ASSERT_TRUE(child->write("{\"id\":1}\n"));
    ASSERT_TRUE(waitUntil([&] { return count() == 2; }));
    EXPECT_FALSE(result.has_value()); // the peer is still running
    // Without arguments cat copies stdin until it ends, so closing the input is what lets this
    // child exit, with code 0 and no signal. Later writes are refused with false.
    child->closeInput();
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->exitCode, 0);
    EXPECT_EQ(lines, (std::vector<QByteArray>{"queued before launch", "{\"id\":1}"}));
    EXPECT_FALSE(child->write("late\n"));
}

TEST(ChildProcess, LinesArriveWhileTheChildStillRuns) {
    Spec spec = shell(QStringLiteral("echo one; echo two; exec sleep 30"));
    // Declared before the callback that uses it and captured by reference: the object can be made
    // only once the Spec is complete, and a copy taken now would stay null.
    std::shared_ptr<ChildProcess> child;
    std::vector<QByteArray> lines;
    bool runningAtSecondLine = false;
    spec.onStdoutLine = [&](const QByteArray& line) {
        lines.push_back(line);
        if (line == "two") {
            runningAtSecondLine = alive(child->pid());
            // Cancelling from within a line callback has to work while run() is still going on.
            // The child would otherwise sleep for 30 s, so the SIGTERM in the result comes from
            // this call.
            child->cancel();
        }
    };
    child = std::make_shared<ChildProcess>(spec);
    const Result result = child->run();
    EXPECT_TRUE(runningAtSecondLine);
    EXPECT_EQ(lines, (std::vector<QByteArray>{"one", "two"}));
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.signal, SIGTERM);
}

TEST(ChildProcess, TwentyConcurrentRunsWithStderrReadersFinish) {
    constexpr int runs = 20;
    std::atomic<int> stderrChunks{0};
    // Sized before the runs start, so the slots do not move while the continuations fill them.
    // Each continuation has its own copy of i, since the loop goes on before the run ends.
    std::vector<std::optional<Result>> results(runs);
    for (int i = 0; i < runs; ++i) {
        Spec spec =
            shell(QStringLiteral("echo start >&2; sleep 0.3; echo %1; echo done >&2").arg(i));
        spec.timeout = 20s;
        spec.onStderr = [&](const QByteArray&) {
            ++stderrChunks;
        };
        ChildProcess::runAsync(spec).then([&results, i](Result r) { results[i] = r; });
    }
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const auto& result : results)
                if (!result)
                    return false;
            return true;
        },
        30s));
    for (int i = 0; i < runs; ++i) {
        EXPECT_EQ(results[i]->exitCode, 0);
        EXPECT_EQ(results[i]->stdoutBytes, QByteArray::number(i) + "\n");
        EXPECT_EQ(results[i]->stderrBytes, "start\ndone\n");
    }
    // How stderr is cut into chunks is not fixed: a run may deliver both its words together or
    // apart, so only one chunk per run can be counted on.
    EXPECT_GE(stderrChunks.load(), runs);
}

// The child exits (or hangs) but leaves a grandchild that holds stdout open; the run must end
// and the grandchild must not outlive it for long. The child writes the grandchild's stat line:
// looked for by its id alone, a grandchild ended and reaped would read as alive once the
// kernel gave the id to another process.
TEST(ChildProcess, GrandchildHoldingStdoutCannotHangTheRun) {
    struct Case {
        const char* name;
        const char* grandchild; // started in the background
        const char* then;       // what the child does next
        std::chrono::milliseconds timeout;
        std::chrono::milliseconds pipeGrace;
        bool timedOut;
    };
    // The grandchild's sleep, which could only end by SIGKILL before its time: the child tells its
    // stat line only once the grandchild ignores SIGTERM (bit 15 of its SigIgn mask), which
    // under load may be well after it was started.
    const char* ignoring = "(trap '' TERM; exec sleep 30) & "
                           "until [ $((0x$(sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$!/status) & "
                           "0x4000)) != 0 ]; do sleep 0.01; done";
    // The first two rows differ in which limit comes first. With 20 s and 300 ms the grace for the
    // open pipe ends the run, which is no time-out; with 500 ms and 60 s the time-out comes while
    // the pipe is still waited for, and the result says so.
    const Case cases[] = {
        {"child exits at once", "sleep 30 &", "exit 0", 20s, 300ms, false},
        {"child exits, end at the time-out", "sleep 30 &", "exit 0", 500ms, 60s, true},
        {"child hangs too", "sleep 30 &", "sleep 30", 500ms, 300ms, true},
        // The time-out leaves the child time to see the trap set.
        {"grandchild ignores SIGTERM", ignoring, "sleep 30", 3s, 300ms, true},
    };
    for (const Case& c : cases) {
        // A newline, not a semicolon, follows the first part: that part can end in an ampersand,
        // and the shell rejects a semicolon right after one. $! is the id of the process started
        // last in the background.
        Spec spec = shell(QStringLiteral("%1\nread -r line </proc/$!/stat; echo \"$line\"; %2")
                              .arg(QString::fromLatin1(c.grandchild), QString::fromLatin1(c.then)));
        spec.timeout = c.timeout;
        spec.pipeGrace = c.pipeGrace;
        const auto started = std::chrono::steady_clock::now();
        const Result result = ChildProcess(spec).run();
        const auto took = std::chrono::steady_clock::now() - started;
        // The sleeps last 30 s, so a run below 10 s cannot have waited for one of them to end by
        // itself.
        EXPECT_LT(took, 10s) << c.name;
        EXPECT_EQ(result.timedOut, c.timedOut) << c.name;
        const auto grandchild = startedFromStat(result.stdoutBytes);
        ASSERT_TRUE(grandchild) << c.name << ": " << result.stdoutBytes.toStdString();
        EXPECT_TRUE(waitUntil([&] { return !alive(*grandchild); }, 6s)) << c.name;
    }
}

TEST(ChildProcess, TimedOutChildIgnoringSigtermIsKilledAfterTheGrace) {
    // One process: a shell waiting on its own child would exit by itself once the child is
    // killed, before the kill reaches it.
    Spec spec = shell(QStringLiteral("trap '' TERM; exec sleep 30"));
    // Long enough for the shell to set its trap on a loaded machine: the test is of the grace.
    spec.timeout = 1s;
    const auto started = std::chrono::steady_clock::now();
    const Result result = ChildProcess(spec).run();
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.signal, SIGKILL);
    // The time-out falls at 1 s, so at least 500 ms must have gone to the grace between SIGTERM
    // and SIGKILL.
    EXPECT_GE(took, 1500ms);
    EXPECT_LT(took, 10s);
}

TEST(ChildProcess, WatchThatAnswersFalseStopsTheTreeOnce) {
    Spec spec = shell(QStringLiteral("exec sleep 30"));
    spec.watchInterval = 20ms;
    int calls = 0;
    spec.onWatch = [&] {
        // The first two calls answer true and the third false. A count of exactly 3 afterwards
        // shows that the watch is not asked again while the child is being stopped.
        return ++calls < 3;
    };
    const Result result = ChildProcess(spec).run();
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(result.stoppedByWatch);
    EXPECT_FALSE(result.cancelled);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.signal, SIGTERM);
}

TEST(ChildProcess, CancelBeforeTheRunStartsNothing) {
    auto child = std::make_shared<ChildProcess>(shell(QStringLiteral("exit 0")));
    // The cancel is remembered, so the later run() launches nothing and reports it as cancelled.
    child->cancel();
    const Result result = child->run();
    EXPECT_FALSE(result.launched);
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(child->isCancelled());
}

TEST(ChildProcess, CancelDuringLaunchLeavesNoProcess) {
    // The random marker is passed as an argument, so the processes of this test can be found by it
    // and not mistaken for those of another run.
    const QByteArray marker =
        "corvane-cancel-" + QByteArray::number(QRandomGenerator::global()->generate());
    int cancelledRuns = 0;
    for (int i = 0; i < 40; ++i) {
        Spec spec;
        spec.program = TestEnvironment::fake(QStringLiteral("tree"));
        spec.arguments = {QStringLiteral("P"), QString::fromLatin1(marker)};
        auto child = std::make_shared<ChildProcess>(spec);
        std::thread canceller([child, i] {
            // The delays go from 0 to 2700 microseconds in steps of 300, each used four times, so
            // that the cancel meets the launch at different points.
            std::this_thread::sleep_for(std::chrono::microseconds((i % 10) * 300));
            child->cancel();
        });
        const Result result = child->run();
        canceller.join();
        cancelledRuns += result.cancelled ? 1 : 0;
        EXPECT_TRUE(result.cancelled || result.signal == SIGTERM) << i;
    }
    // A cancel must show in the result wherever it fell, so all 40 runs count as cancelled.
    EXPECT_EQ(cancelledRuns, 40);
    EXPECT_TRUE(waitUntil([&] { return processesWith(marker).empty(); }, 5s));
}

TEST(ChildProcess, ThrowingCallbackStopsTheChildAndRethrows) {
    Spec spec = shell(QStringLiteral("echo bad; exec sleep 30"));
    spec.onStdoutLine = [](const QByteArray&) {
        throw std::runtime_error("bad line");
    };
    ChildProcess child(spec);
    // The exception leaves run() only after the child has been dealt with: the id is back to 0 by
    // then.
    EXPECT_THROW(child.run(), std::runtime_error);
    EXPECT_EQ(child.pid(), 0);
}

// The app's way out: a run whose whole tree ignores SIGTERM is killed with its grandchildren, a
// run that has not launched never starts, and a child that outlives the app is left alone.
TEST(ChildProcess, EndAllEndsEveryChildButThoseThatOutliveTheApp) {
    // This default is shared by later runs in the process, so it is set again at the end of the
    // test; the short grace here keeps the wait for SIGKILL short.
    ProcessTree::setDefaultGrace(300ms);
    const QByteArray marker =
        "corvane-end-" + QByteArray::number(QRandomGenerator::global()->generate());
    Spec stubborn;
    stubborn.program = TestEnvironment::fake(QStringLiteral("tree"));
    stubborn.arguments = {QStringLiteral("P"), QStringLiteral("ignore-term"),
                          QString::fromLatin1(marker)};
    Result stubbornResult;
    // run() blocks until its child has ended, so each of the two runs needs a thread of its own
    // while the test calls endAll.
    std::thread runner([&] { stubbornResult = ChildProcess(stubborn).run(); });
    Spec lasting = shell(QStringLiteral("exec sleep 30"));
    lasting.outlivesApp = true;
    auto kept = std::make_shared<ChildProcess>(lasting);
    std::thread keeper([kept] { kept->run(); });
    // All four processes with the marker must exist before endAll is called; a run caught earlier
    // would not show that a whole running tree is killed.
    ASSERT_TRUE(waitUntil([&] { return processesWith(marker).size() == 4 && kept->pid() > 0; }));

    ChildProcess::endAll();
    runner.join();
    EXPECT_TRUE(stubbornResult.cancelled);
    EXPECT_EQ(stubbornResult.signal, SIGKILL);
    EXPECT_TRUE(waitUntil([&] { return processesWith(marker).empty(); }, 2s));
    EXPECT_TRUE(alive(kept->pid()));

    // endAll has left this child running, so it has to be cancelled by hand; otherwise the join
    // would wait out its 30 s sleep.
    kept->cancel();
    keeper.join();
    ProcessTree::setDefaultGrace(2s);
}

TEST(ChildProcess, StartDetachedLeavesTheProgramRunningInASessionOfItsOwn) {
    const QString pidFile = TestEnvironment::home() + QStringLiteral("/detached.pid");
    Spec spec = shell(QStringLiteral("echo $$ > \"$0\"; exec sleep 30"));
    // The path arrives in the script as $0, so it needs no quoting there. exec keeps the process
    // id, so the number written stays that of the sleep.
    spec.arguments << pidFile;
    const Result started = ChildProcess::startDetached(spec);
    ASSERT_TRUE(started.launched) << started.launchError.toStdString();
    pid_t pid = 0;
    ASSERT_TRUE(waitUntil([&] {
        QFile file(pidFile);
        // The shell creates the file before it writes the number. An empty file converts to 0 and
        // the wait goes on.
        return file.open(QIODevice::ReadOnly) && (pid = file.readAll().trimmed().toInt()) > 0;
    }));
    // Not our child: once it ends, its id may name another process.
    const auto detached = ::started(pid);
    ASSERT_TRUE(detached);
    EXPECT_NE(::getsid(pid), ::getsid(0));
    ChildProcess::endAll();
    EXPECT_TRUE(alive(*detached));
    // Nothing else ends a detached program, so the test kills it itself, through the recorded
    // identity and not the bare id.
    sendSignal(*detached, SIGKILL);

    spec.program = QStringLiteral("no-such-program-here");
    // A detached start still reports a failed launch to the caller, with the program's name in the
    // message.
    const Result missing = ChildProcess::startDetached(spec);
    EXPECT_FALSE(missing.launched);
    EXPECT_TRUE(missing.launchError.contains(QStringLiteral("no-such-program-here")));
}

TEST(ChildProcess, StartHandsBackAFutureOfTheRun) {
    // The future is taken by value and nothing is captured, so the coroutine's frame owns all it
    // needs while it is suspended.
    const auto awaited = [](QFuture<Result> run) -> QCoro::Task<Result> {
        co_return co_await run;
    };
    const Result result =
        runTask(awaited(ChildProcess::start(std::make_shared<ChildProcess>(shell("exit 3")))));
    EXPECT_EQ(result.exitCode, 3);

    Spec throwing = shell(QStringLiteral("echo bad"));
    throwing.onStdoutLine = [](const QByteArray&) {
        throw std::runtime_error("bad line");
    };
    const QFuture<Result> failed = ChildProcess::start(std::make_shared<ChildProcess>(throwing));
    ASSERT_TRUE(waitUntil([&] { return failed.isFinished(); }));
    // The exception from the callback is stored in the future and thrown again when the result is
    // asked for.
    EXPECT_THROW(failed.result(), std::runtime_error);
}

} // namespace
