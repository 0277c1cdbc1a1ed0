#include "PelmRun.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace {

// One row of the table below: the command words, the exit status they must give and a piece of the
// error text.
struct FailureCase {
    const char* scenario; // "" for none
    QStringList words;
    int status;
    // Matched as a substring, so the wording around it may change without breaking the row.
    const char* messagePart;
};

TEST(PelmScenario, FailuresGiveTheEnvelopeAndTheStatusTheAppReactsTo) {
    const std::vector<FailureCase> cases = {
        {"", {"frobnicate"}, 2, "No such command 'frobnicate'"},
        {"", {"configure", "list", "--verbose"}, 2, "No such option: --verbose"},
        {"", {"configure", "connect"}, 2, "Missing argument"},
        {"", {"keys", "list", "-v"}, 2, "No such option: -v"},
        {"", {"keys", "list", "--limit"}, 2, "'--limit'"},
        {"",
         {"configure", "connect", "codex", "--reuse-existing-key=yes"},
         2,
         "'--reuse-existing-key'"},
        {"", {"keys", "list", "--limit=ten"}, 2, "'ten' is not a valid integer for --limit"},
        {"", {"connectors", "frobnicate"}, 2, "No such command 'frobnicate'"},
        {R"({"old_cli": true})",
         {"app", "snapshot", "--usage-days", "1"},
         2,
         "No such command 'snapshot'"},
        {R"({"missing_commands": ["account ai-spend"]})",
         {"account", "ai-spend"},
         2,
         "No such command 'ai-spend'"},
        {R"({"outdated": {"codex": "0.46.1"}})",
         {"configure", "connect", "codex", "--reuse-existing-key"},
         5,
         "Codex 0.46.1 or newer is required"},
        {R"({"connectors_authorization": "authorization_required"})",
         {"connectors", "enable", "--harness", "opencode"},
         4,
         "login --connectors"},
        {R"({"lapsed": true})", {"account", "usage", "--days", "1"}, 1, "Not signed in to Corvane"},
        {R"({"rules": [{"command": "account ai-spend", "status": 2, "message": "Per-model spend is not available."}]})",
         {"account", "ai-spend", "--model", "gpt-5"},
         2,
         "Per-model spend"},
        {R"({"rules": [{"command": "configure connect", "harness": "codex", "status": 1, "message": "Configure Corvane first."}]})",
         {"configure", "connect", "codex", "--reuse-existing-key"},
         1,
         "Configure Corvane first"},
    };
    for (const auto& failure : cases) {
        // Names the command in a failure's output, since the checks below are shared by every row.
        SCOPED_TRACE(failure.words.join(' ').toStdString());
        // Set again for each row, so a scenario from the row before does not reach this one. An
        // empty scenario is passed as no value, not as an empty string.
        TestEnvironment::setEnv("PELM_STANDIN_SCENARIO",
                                *failure.scenario ? std::optional<std::string>(failure.scenario)
                                                  : std::nullopt);
        PelmResult result = runPelm(failure.words);
        EXPECT_EQ(result.status, failure.status);
        Json envelope = result.json(); // one document on stdout, nothing else
        // The pointer is tested before it is used, because at() gives nullptr for an absent path.
        // A failed ASSERT leaves the whole test, so the rows after it do not run.
        ASSERT_TRUE(at(envelope, "error.message") && at(envelope, "error.message")->isString());
        EXPECT_NE(result.message().find(failure.messagePart), std::string::npos)
            << result.message();
    }
}

// The rule may hit codex twice. The pi run comes first and must not use up a hit: if it did, the
// second codex run would succeed and the check of its message would fail. As it is, the runs go pi
// 0, codex 1, codex refused again, codex 0.
TEST(PelmScenario, RulesCountDownAcrossRunsAndOnlyHitTheirHarness) {
    QFile file(standinFolder() + "/scenario.json");
    // Has to come before the open: QFile creates a missing file but not a missing folder.
    ASSERT_EQ(runPelm({"account", "status"}).status, 0); // creates the folder
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"rules": [{"command": "configure connect", "harness": "codex", "times": 2,
                             "status": 1, "message": "The API key wasn't accepted yet."}]})");
    // Closing flushes the buffered text, so the next process reads the whole scenario.
    file.close();
    const QStringList connect = {"configure", "connect", "codex", "--reuse-existing-key"};
    EXPECT_EQ(runPelm({"configure", "connect", "pi", "--reuse-existing-key"}).status, 0);
    EXPECT_EQ(runPelm(connect).status, 1);
    EXPECT_NE(runPelm(connect).message().find("wasn't accepted"), std::string::npos);
    EXPECT_EQ(runPelm(connect).status, 0);
}

// `pelm update`, what the app tells a user with a CLI too old to run: a failed update leaves the
// CLI as it was; a good one makes the missing commands answer from the next run on.
TEST(PelmScenario, UpdateBringsAnOldCLIUpToDateForLaterRuns) {
    // Starts the binary directly, because runPelm puts the corvane group before its words and
    // update stands outside that group. The prefix carries the global options, or nothing for a
    // plain terminal call. The checks inside are EXPECT, since ASSERT cannot be used in a function
    // that returns a value.
    const auto update = [](const QStringList& prefix) {
        QProcess p;
        p.setStandardInputFile(QProcess::nullDevice());
        p.start(TestEnvironment::pelm(), prefix + QStringList{"update"});
        EXPECT_TRUE(p.waitForFinished(20000));
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()));
    };
    const QStringList json = {"--no-input", "--quiet", "--output", "json"};
    // The rule fires once, so the first update fails and the second goes through. The variable is
    // not changed afterwards: the snapshot that works at the end does so although the scenario
    // still says old_cli.
    TestEnvironment::setEnv("PELM_STANDIN_SCENARIO", R"({"old_cli": true, "rules": [
        {"command": "update", "times": 1, "status": 1,
         "message": "Update failed: the download host did not answer."}]})");
    const QStringList snapshot = {"app", "snapshot", "--usage-days", "1"};
    const auto [failed, failure] = update(json);
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(failure.contains("Update failed")) << failure.toStdString();
    // Status 2 is the unknown command of an old CLI, so the failed update changed nothing.
    EXPECT_EQ(runPelm(snapshot).status, 2);

    const auto [status, reply] = update(json);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Json::parse(reply.toStdString()), Json::object({{"updated", true}}));
    EXPECT_EQ(runPelm(snapshot).status, 0);
    // The two leading spaces match an indented entry of the help listing, not the word in running
    // text.
    EXPECT_NE(runPelm({"configure", "--help"}).out.indexOf("  models"), -1);
    // Typed again in a terminal: nothing left to do.
    EXPECT_EQ(update({}), std::make_pair(0, QString("pelm is already up to date.\n")));
    // The update is the CLI's own command, not one of its Corvane group.
    EXPECT_NE(runPelm({"update"}).message().find("No such command 'update'"), std::string::npos);
}

TEST(PelmScenario, SnapshotLinesArriveWhileTheCommandStillRuns) {
    TestEnvironment::setEnv("PELM_STANDIN_SCENARIO", R"({"snapshot_pause_ms": 150})");
    // startPelm hands over ownership, so the process is deleted when the test ends, also after a
    // failed ASSERT.
    std::unique_ptr<QProcess> process(
        startPelm({"app", "snapshot", "--usage-days", "1", "--usage-days", "7", "--totals-days",
                   "1", "--harness-days", "30", "--workloads", "--workload-details"}));
    // Started after the process, which does no harm: only the differences between line times are
    // used.
    QElapsedTimer clock;
    clock.start();
    std::vector<std::pair<qint64, Json>> lines;
    bool sawLineWhileRunning = false;
    // Holds the start of a line whose end has not arrived, since a read may stop anywhere.
    QByteArray pending;
    ASSERT_TRUE(waitUntil(
        [&] {
            pending += process->readAllStandardOutput();
            // Takes out each complete line with its newline and leaves the rest for the next poll.
            for (int end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1)) {
                lines.emplace_back(clock.elapsed(), Json::parse(pending.left(end).toStdString()));
                // Once true it stays true: a single line read before the exit is enough.
                sawLineWhileRunning = sawLineWhileRunning || process->state() == QProcess::Running;
            }
            // Both conditions are needed, because a process can be gone while some of its output
            // still waits to be read.
            return process->state() == QProcess::NotRunning && process->bytesAvailable() == 0;
        },
        std::chrono::seconds(30)));
    EXPECT_EQ(process->exitCode(), 0);
    EXPECT_TRUE(sawLineWhileRunning);

    std::vector<std::string> keys;
    // Each line becomes section:days:harness:id, with absent parts left empty. A usage line for 7
    // days gives "usage:7::", and a workload line gives "workload:::wl_triage". One comparison
    // then covers the lines, their order and their parameters.
    for (const auto& [time, line] : lines) {
        std::string key = line.find("section")->toString() + ":";
        if (const Json* days = line.find("days"))
            key += std::to_string(days->toInteger());
        key += ":";
        if (const Json* harness = line.find("harness"))
            key += harness->toString();
        key += ":";
        if (const Json* id = line.find("id"))
            key += id->toString();
        // A section that failed would carry an error in place of its data.
        EXPECT_TRUE(line.find("data")) << key;
        keys.push_back(key);
    }
    const std::vector<std::string> expected = {"status:::",
                                               "harnesses:::",
                                               "usage:1::",
                                               "usage:7::",
                                               "harness_totals:1::",
                                               "harness_usage:30:claude-code:",
                                               "harness_usage:30:codex:",
                                               "harness_usage:30:opencode:",
                                               "workloads::claude-code:",
                                               "workloads::codex:",
                                               "workloads::opencode:",
                                               "workload:::wl_night_shift",
                                               "workload:::wl_triage",
                                               "workload:::wl_bench_weighted",
                                               "workload:::wl_fallback_chain",
                                               "workload:::cwl_secure_default"};
    EXPECT_EQ(keys, expected);
    // An ASSERT, because front() and back() below are undefined on an empty vector.
    ASSERT_EQ(lines.size(), expected.size());
    // 16 lines have 15 pauses between them, but only 14 are required, 2100 ms. The times are taken
    // when a line is read, not when it is written, so the first may be stamped late.
    EXPECT_GE(lines.back().first - lines.front().first,
              150 * static_cast<qint64>(lines.size() - 2));
}

TEST(PelmScenario, SnapshotOfASignedOutAccountCarriesErrorLines) {
    // The logout is a run of its own; the snapshot after it is a new process that must find the
    // account signed out.
    ASSERT_EQ(runPelm({"account", "logout"}).status, 0);
    PelmResult snapshot = runPelm({"app", "snapshot", "--usage-days", "1", "--workloads"});
    // The command as a whole succeeds; the failure is reported in the lines of the sections it
    // concerns.
    ASSERT_EQ(snapshot.status, 0);
    // Trimmed first, or the final newline would add an empty last element.
    const auto lines = snapshot.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 6); // status, harnesses, usage, the connected harnesses' workloads
    Json status = Json::parse(lines[0].toStdString());
    EXPECT_FALSE(at(status, "data.authenticated")->toBool());
    Json usage = Json::parse(lines[2].toStdString());
    EXPECT_EQ(at(usage, "data"), nullptr);
    EXPECT_NE(at(usage, "error.message")->toString().find("pelm corvane login"), std::string::npos);

    TestEnvironment::setEnv("PELM_STANDIN_SCENARIO", R"({"snapshot_fail_after": 1})");
    // Standard output holds two JSON documents here, so it is split into lines and not parsed as
    // one.
    PelmResult broken = runPelm({"app", "snapshot", "--usage-days", "1"});
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.out.trimmed().split('\n').size(), 2) << "a line, then the envelope";
}

TEST(PelmScenario, DelaysAndAStubbornProcessHoldOnAsAsked) {
    // The delay keeps the process alive long enough to be signalled and watched.
    TestEnvironment::setEnv("PELM_STANDIN_SCENARIO",
                            R"({"delay_seconds": 5, "ignore_sigterm": true})");
    std::unique_ptr<QProcess> process(startPelm({"account", "status"}));
    ASSERT_TRUE(process->waitForStarted());
    // Signal only once the process really ignores SIGTERM (bit 15 of its ignored set).
    const QString status = QStringLiteral("/proc/%1/status").arg(process->processId());
    // A started process may not have set its signal handling yet. A SIGTERM sent too early would
    // end it, and the check that it survives would fail.
    ASSERT_TRUE(waitUntil([&] {
        // Opened anew at each poll to read the current state.
        QFile file(status);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // The mask is hexadecimal. SIGTERM is 15 and signals count from 1, so its bit is reached
        // by a shift of 14: a mask of 4000 gives 1.
        for (const QByteArray& line : file.readAll().split('\n'))
            if (line.startsWith("SigIgn:"))
                return ((line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1) != 0;
        return false;
    }));
    ::kill(static_cast<pid_t>(process->processId()), SIGTERM);
    // False means the 500 ms ran out with the process still there, well inside its 5 second delay.
    EXPECT_FALSE(process->waitForFinished(500)) << "SIGTERM is ignored";
    // This sends SIGKILL, which a process cannot ignore; Qt reports an end by signal as CrashExit.
    process->kill();
    ASSERT_TRUE(process->waitForFinished(5000));
    EXPECT_EQ(process->exitStatus(), QProcess::CrashExit);
}

TEST(PelmScenario, AGrandchildKeepsTheOutputOpenAfterTheCliExits) {
    TestEnvironment::setEnv("PELM_STANDIN_SCENARIO", R"({"grandchild_seconds": 30})");
    PelmResult result = runPelm({"account", "status"});
    EXPECT_EQ(result.status, 0);
    QFile file(standinFolder() + "/grandchild.pid");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const pid_t grandchild = file.readAll().trimmed().toInt();
    // Text that is no number reads as 0, and kill() with pid 0 addresses the caller's own process
    // group, the test included. The ASSERT stops before that can happen.
    ASSERT_GT(grandchild, 0);
    // Signal 0 delivers nothing and only asks whether the process exists. This and the pipe check
    // are EXPECT, so a failure still reaches the SIGKILL that removes the grandchild.
    EXPECT_EQ(::kill(grandchild, 0), 0) << "still alive after the CLI exited";
    // readlink() writes no terminating zero; the zeroed buffer and the length of one less supply
    // it.
    char link[256] = {};
    ::readlink(QStringLiteral("/proc/%1/fd/1").arg(grandchild).toLocal8Bit().constData(), link,
               sizeof link - 1);
    // On Linux the link of a pipe reads "pipe:" and its inode. Searching backwards from position 0
    // matches only at the start.
    EXPECT_EQ(std::string(link).rfind("pipe:", 0), 0u) << "it holds the run's standard output";
    ::kill(grandchild, SIGKILL);
}

TEST(PelmScenario, BulkOutputAndASplitCharacterStillEndInAReply) {
    // 2 MiB on each stream is far more than a pipe holds by default, so the run ends only if both
    // are read while the CLI writes.
    TestEnvironment::setEnv(
        "PELM_STANDIN_SCENARIO",
        R"({"stdout_filler_mb": 2, "stderr_filler_mb": 2, "split_utf8_stderr": true})");
    PelmResult result = runPelm({"account", "status"});
    ASSERT_EQ(result.status, 0);
    EXPECT_GE(result.out.size(), 2 * 1024 * 1024);
    EXPECT_GE(result.err.size(), 2 * 1024 * 1024);
    // C3 A9 is one character in UTF-8; the two bytes must end up next to each other in the
    // collected output.
    EXPECT_TRUE(result.err.contains("Pr\xC3\xA9paring"));
    EXPECT_TRUE(at(result.json(), "authenticated")->toBool())
        << "filler is white space before the reply";
}

TEST(PelmScenario, ABrokenScenarioIsReportedNotIgnored) {
    TestEnvironment::setEnv("PELM_STANDIN_SCENARIO", "{not json");
    PelmResult result = runPelm({"account", "status"});
    // The same command gives 0 without a scenario, so status 1 shows that the bad text was
    // noticed.
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.message().find("Scenario"), std::string::npos);
}

} // namespace
