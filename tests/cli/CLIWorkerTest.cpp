/*
 * Drives CLIWorker with a fake child program whose first argument picks its behaviour, such as
 * echoing words, printing its environment, sleeping or exiting with a given code. The tests cover
 * how the child's environment is layered, how its output reaches the callbacks and the return
 * value, and how exits, timeouts, cancels and policy changes turn into exceptions. Tests that must
 * show that a child is gone, or was not launched, pass it a word containing the test's process id
 * and search the running processes for that word. The origin and the default grace are set through
 * static calls and outlive a worker, so the tests that change them set them back.
 */
#include "cli/CLIWorker.h"

#include "cli/CLILocale.h"
#include "cli/Command.h"
#include "cli/CorvaneTarget.h"
#include "platform/ProcessTree.h"
#include "policy/PolicyTestRoot.h"
#include "support/ProcessProbe.h"
#include "support/Wait.h"

#include <QElapsedTimer>
#include <QFile>
#include <atomic>
#include <gtest/gtest.h>
#include <random>
#include <thread>

namespace {

using namespace std::chrono_literals;
using PL = PropertyList;

ResolvedCLI fakeCLI() {
    ResolvedCLI cli;
    cli.path = TestEnvironment::fake("cli-child");
    cli.searchPath = "/usr/bin:/bin";
    return cli;
}

QByteArray run(CLIWorker& worker, const QStringList& command,
               const CLIWorker::Options& options = {}) {
    return worker.run(fakeCLI(), command, options);
}

// Turns an expected CLIError into a return value that a test can compare. An exception of an
// unrelated type isn't caught here and ends the test.
CLIError runError(CLIWorker& worker, const QStringList& command,
                  const CLIWorker::Options& options = {}) {
    try {
        run(worker, command, options);
    } catch (const CLIError& error) {
        return error;
    }
    // ADD_FAILURE records the failure but doesn't leave the function, so some error must still be
    // returned.
    ADD_FAILURE() << "the run did not fail with a CLI error";
    return CLIError::missing();
}

// Splits each line at its first '=', so a value may contain more of them: "A=b=c" gives A the
// value "b=c". Lines without '=' or starting with it are dropped, which also covers the empty
// piece after the final newline. A repeated name keeps its last value.
std::map<QString, QString> parseEnv(const QByteArray& output) {
    std::map<QString, QString> result;
    for (const QByteArray& line : output.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            result[QString::fromUtf8(line.left(equals))] = QString::fromUtf8(line.mid(equals + 1));
    }
    return result;
}

PL::Dictionary policy(const char* revision) {
    return {{"SchemaVersion", PL::integer(1)}, {"Revision", PL::string(revision)}};
}

// True once no process holds the word any more (a killed child may take a moment to go).
bool waitUntilGone(const QByteArray& word) {
    return waitUntil([&] { return processesWith(word).empty(); }, 5s);
}

} // namespace

TEST(CLIWorker, PassesThePrefixAndTheCommand) {
    CLIWorker worker;
    // The echo holds the command's words, one to a line; the prefix is compared on its own below.
    EXPECT_EQ(run(worker, {"args", "account", "status"}), "args\naccount\nstatus\n");
    EXPECT_EQ(
        Command::arguments(Command::accountStatus),
        (QStringList{"--no-input", "--quiet", "--output", "json", "corvane", "account", "status"}));
    EXPECT_EQ(Command::arguments(Command::accountStatus, true),
              (QStringList{"--quiet", "--output", "json", "corvane", "account", "status"}));
}

// Builds the environment without starting a child and gives the same names different values in
// each layer, so the result shows which layer wins. The shell's values replace the app's, the
// resolved search path replaces PATH, the caller's additions replace those, and a managed policy
// is applied on top.
TEST(CLIWorker, EnvironmentOrder) {
    ResolvedCLI cli = fakeCLI();
    cli.environment = {{"PELM_PROFILE", "from-shell"}, {"CODEX_HOME", "/shell/codex"}};
    const Environment base{{"PELM_PROFILE", "from-app"},
                           {"PATH", "/app/bin"},
                           {"HOME", "/home/u"},
                           {"LANG", "POSIX"},
                           {"PELM_CORVANE_CONFIGURE_API_KEY", "sk-app"}};
    const PolicySnapshot unmanaged{PolicySnapshot::State::unmanagedReady};

    auto environment = CLIWorker::environment(cli, {}, unmanaged, base);
    EXPECT_EQ(environment["PELM_PROFILE"], "from-shell");
    EXPECT_EQ(environment["CODEX_HOME"], "/shell/codex");
    EXPECT_EQ(environment["PATH"], "/usr/bin:/bin");
    EXPECT_EQ(environment["PELM_NO_TOOL_AVAILABILITY"], "1");
    // LANG is POSIX in the base, which isn't a UTF-8 locale, so LC_ALL is added.
    EXPECT_EQ(environment["LC_ALL"], CLILocale::utf8());
    EXPECT_EQ(environment["HOME"], "/home/u");
    // The inherited configure key is dropped, but the same name in the caller's additions is kept
    // further down. The removal therefore has to come before those additions are merged.
    EXPECT_FALSE(environment.count("PELM_CORVANE_CONFIGURE_API_KEY"));
    EXPECT_FALSE(environment.count("PELM_CORVANE_BASE_URL"));

    const Environment extra{{"PATH", "/extra"},
                            {"PELM_NO_TOOL_AVAILABILITY", "0"},
                            {"PELM_CORVANE_CONFIGURE_API_KEY", "sk-meant-for-this-child"},
                            {"PELM_API_URL", "https://extra.test"}};
    // The origin is chosen by its UI address, and the matching API address follows from it: qa's
    // uiBaseURL here yields qa's apiBaseURL below.
    CorvaneTarget::setOrigin(ManagedPolicy::endpoints().at("qa").uiBaseURL);
    environment = CLIWorker::environment(cli, extra, unmanaged, base);
    EXPECT_EQ(environment["PATH"], "/extra");
    EXPECT_EQ(environment["PELM_NO_TOOL_AVAILABILITY"], "0");
    EXPECT_EQ(environment["PELM_CORVANE_CONFIGURE_API_KEY"], "sk-meant-for-this-child");
    EXPECT_EQ(environment["PELM_CORVANE_BASE_URL"], ManagedPolicy::endpoints().at("qa").apiBaseURL);
    EXPECT_EQ(environment["PELM_CORVANE_UI_URL"], ManagedPolicy::endpoints().at("qa").uiBaseURL);

    // The policy comes last: over the shell, the origin and the caller's additions.
    const PL document = PL::dictionary({{"SchemaVersion", PL::integer(1)},
                                        {"Revision", PL::string("ab")},
                                        {"Environment", PL::string("internal")}});
    const PolicySnapshot managed =
        PolicyAccess::resolve(EnrollmentMarker::State::absent, true, &document);
    environment = CLIWorker::environment(cli, extra, managed, base);
    // Cleared as soon as the environment is built, so the origin doesn't carry over into later
    // tests in this process.
    CorvaneTarget::setOrigin(std::nullopt);
    // Lower layers set both names, PELM_PROFILE in the app and the shell and PELM_API_URL in the
    // caller's additions. The policy removes them instead of giving them other values.
    EXPECT_FALSE(environment.count("PELM_PROFILE"));
    EXPECT_FALSE(environment.count("PELM_API_URL"));
    EXPECT_EQ(environment["PELM_CORVANE_BASE_URL"],
              ManagedPolicy::endpoints().at("internal").apiBaseURL);
    EXPECT_EQ(environment["LLM_GATEWAY_BASE_URL"],
              ManagedPolicy::endpoints().at("internal").apiBaseURL);
    EXPECT_EQ(environment["PELM_CORVANE_UI_URL"],
              ManagedPolicy::endpoints().at("internal").uiBaseURL);
}

TEST(CLIWorker, TheChildGetsTheBuiltEnvironment) {
    TestEnvironment::setEnv("PELM_PROFILE", "from-app");
    TestEnvironment::setEnv("LANG", "en_US.UTF-8");
    // With LC_ALL and LC_CTYPE unset, LANG decides. It already names a UTF-8 locale, so the last
    // check can expect that no LC_ALL was added.
    TestEnvironment::setEnv("LC_ALL", std::nullopt);
    TestEnvironment::setEnv("LC_CTYPE", std::nullopt);
    ResolvedCLI cli = fakeCLI();
    cli.environment = {{"PELM_PROFILE", "from-shell"}};
    CLIWorker worker;
    CLIWorker::Options options;
    options.extraEnvironment = Command::scheduledRefreshEnvironment;
    auto environment = parseEnv(worker.run(cli, {"env"}, options));
    EXPECT_EQ(environment["PELM_PROFILE"], "from-shell");
    EXPECT_EQ(environment["PELM_NO_TOOL_AVAILABILITY"], "1");
    EXPECT_EQ(environment["PELM_CORVANE_SCHEDULED_RUN"], "1");
    EXPECT_EQ(environment["PATH"], "/usr/bin:/bin");
    EXPECT_FALSE(environment.count("LC_ALL"));
}

TEST(CLILocale, Table) {
    struct Case {
        std::map<QString, QString> environment;
        bool addsLocale;
    };
    // The first non-empty value among LC_ALL, LC_CTYPE and LANG decides, and LC_ALL is added when
    // that value isn't a UTF-8 one. In the fourth row the empty LC_ALL is passed over and LC_CTYPE
    // counts; in the fifth a POSIX LC_ALL outweighs a UTF-8 LANG. The last row shows that the
    // spelling "utf8" is accepted too.
    const std::vector<Case> cases{
        {{{"LANG", "en_US.UTF-8"}}, false},
        {{{"LANG", "POSIX"}}, true},
        {{}, true},
        {{{"LC_ALL", ""}, {"LC_CTYPE", "UTF-8"}}, false},
        {{{"LC_ALL", "POSIX"}, {"LANG", "en_US.UTF-8"}}, true},
        {{{"LC_CTYPE", "C.utf8"}}, false},
    };
    for (const Case& test : cases) {
        const auto added = CLILocale::environment(test.environment);
        if (test.addsLocale)
            EXPECT_EQ(added, (std::map<QString, QString>{{"LC_ALL", CLILocale::utf8()}}));
        else
            EXPECT_TRUE(added.empty());
    }
    // en_US is used only where it is generated.
    EXPECT_TRUE(CLILocale::utf8() == "en_US.UTF-8" || CLILocale::utf8() == "C.UTF-8");
    // The reverse isn't asserted: where this directory exists, either name passes the check above.
    if (!QFile::exists("/usr/lib/locale/en_US.utf8")) {
        EXPECT_EQ(CLILocale::utf8(), "C.UTF-8");
    }
}

TEST(CLIWorker, StandardOutputLines) {
    struct Case {
        const char* command;
        QList<QByteArray> lines;
        QByteArray whole;
    };
    // The callback gets lines without their newline and no blank ones, while the returned bytes
    // stay as printed. "a\n\nb" gives a and b, the last one delivered although no newline ends it.
    // "x\r\n" keeps its carriage return, because the split is at the newline alone.
    for (const Case& test : {Case{"lines", {"a", "b"}, "a\n\nb"}, Case{"crlf", {"x\r"}, "x\r\n"}}) {
        CLIWorker worker;
        QList<QByteArray> lines;
        CLIWorker::Options options;
        options.onStandardOutputLine = [&](const QByteArray& line) {
            lines.append(line);
        };
        EXPECT_EQ(run(worker, {test.command}, options), test.whole);
        EXPECT_EQ(lines, test.lines);
    }
}

TEST(CLIWorker, StandardErrorChunksAreDecodedOnTheirOwn) {
    CLIWorker worker;
    QStringList chunks;
    CLIWorker::Options options;
    options.onStandardError = [&](const QString& chunk) {
        chunks.append(chunk);
    };
    run(worker, {"split-utf8"}, options);
    // The character between "Pr" and "paring" arrives in two pieces. Neither piece is complete
    // UTF-8 by itself, so each decodes to U+FFFD, and a handler that joins the chunks can't get
    // the character back.
    EXPECT_EQ(chunks, (QStringList{QStringLiteral("Pr\uFFFD"), QStringLiteral("\uFFFDparing\n")}));
}

TEST(CLIWorker, ExitMapping) {
    CLIWorker worker;
    // Exit 2 with "No such command" becomes the outdated kind, exit 5 with another message keeps
    // its code and text, and exit 1 without an envelope gets the generic message.
    CLIError outdated =
        runError(worker, {"exit", "2", R"({"error":{"message":"No such command 'x'."}})"});
    EXPECT_EQ(outdated.kind(), CLIError::Kind::outdated);
    CLIError plain =
        runError(worker, {"exit", "5", R"({"error":{"message":"Update Codex first."}})"});
    EXPECT_EQ(plain, CLIError::failed(5, "Update Codex first."));
    EXPECT_EQ(runError(worker, {"exit", "1", ""}), CLIError::failed(1, CLIError::genericMessage));
    EXPECT_EQ(run(worker, {"exit", "0", "{}"}), "{}");

    ResolvedCLI missing = fakeCLI();
    // Nothing exists at this path, so there is no exit code to map; the failed launch itself is
    // reported as missing.
    missing.path = TestEnvironment::home() + "/no-such-cli";
    try {
        worker.run(missing, {"args"});
        ADD_FAILURE();
    } catch (const CLIError& error) {
        EXPECT_EQ(error.kind(), CLIError::Kind::missing);
        EXPECT_EQ(error.errorDescription(), "Pelm CLI isn't installed.");
    }
}

TEST(CLIWorker, TimeOutWithAChildThatIgnoresSigterm) {
    // A short grace keeps the wait between the polite signal and the forced kill small: 300 ms of
    // timeout plus 300 ms of grace stays far below the ten-second bound.
    ProcessTree::setDefaultGrace(300ms);
    CLIWorker worker;
    CLIWorker::Options options;
    options.timeout = 300ms;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(runError(worker, {"stubborn", "30"}, options).kind(), CLIError::Kind::timedOut);
    EXPECT_LT(clock.elapsed(), 10'000);
    // Later runs in this process use the same default. The checks above are non-fatal, so this
    // line is still reached when one of them fails.
    ProcessTree::setDefaultGrace(2s);
}

TEST(CLIWorker, AGrandchildHoldingTheOutputDoesNotHoldTheRun) {
    CLIWorker worker;
    CLIWorker::Options options;
    options.timeout = 200ms; // fires while the grandchild holds the pipe: the zero exit still wins
    QElapsedTimer clock;
    clock.start();
    // Waiting for end of file on the pipe would last as long as the grandchild. The run has to end
    // without it and still return what the child wrote.
    EXPECT_EQ(run(worker, {"leak"}, options), "{\"ok\":true}\n");
    EXPECT_LT(clock.elapsed(), 10'000);
}

TEST(CLIWorker, CancelBeforeTheRunIsStickyAndLaunchesNothing) {
    CLIWorker worker;
    worker.cancel();
    EXPECT_TRUE(worker.isCancelled());
    // The process id keeps parallel test processes apart, and the leading digit differs from the 7
    // and 3 used further down: process 1234 searches for 51234.
    const QByteArray token = "5" + QByteArray::number(::getpid());
    // Run twice, because a cancel isn't used up by the first run it refuses.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(runError(worker, {"sleep", "30", token}).kind(), CLIError::Kind::cancelled);
    EXPECT_TRUE(processesWith(token).empty());
}

TEST(CLIWorker, CancelAfterARunOnlyMarksTheWorker) {
    CLIWorker worker;
    EXPECT_EQ(run(worker, {"args", "x"}), "args\nx\n");
    // There is nothing to stop at this point, yet the cancel still counts: the command that has
    // just worked is refused next time.
    worker.cancel();
    EXPECT_EQ(runError(worker, {"args", "x"}).kind(), CLIError::Kind::cancelled);
}

TEST(CLIWorker, CancelRacingTheLaunchAlwaysEndsTheRun) {
    const QByteArray token = "7" + QByteArray::number(::getpid());
    // The fixed seed gives the same delays on every test run. They range from 0 to 2999
    // microseconds, so the cancel can land before, during or after the launch, and the run must
    // end as cancelled in each case.
    std::mt19937 random(42);
    for (int i = 0; i < 60; ++i) {
        CLIWorker worker;
        const auto delay = std::chrono::microseconds(random() % 3000);
        std::thread canceller([&] {
            std::this_thread::sleep_for(delay);
            worker.cancel();
        });
        EXPECT_EQ(runError(worker, {"sleep", "30", token}).kind(), CLIError::Kind::cancelled);
        // The thread holds the worker and the delay by reference, and both end with this pass of
        // the loop.
        canceller.join();
    }
    EXPECT_TRUE(waitUntilGone(token));
}

TEST(CLIWorker, APolicyChangeDuringTheRunEndsItAsTheRefusal) {
    PolicyTestRoot root;
    root.writePolicy(policy("ab"));
    CLIWorker worker;
    const QByteArray token = "3" + QByteArray::number(::getpid());
    // The policy is replaced only after the child shows up among the running processes. The start
    // is thus allowed under revision ab, and the change to cd is what ends the run.
    std::thread flip([&] {
        waitUntil([&] { return !processesWith(token).empty(); }); // the child runs
        root.writePolicy(policy("cd"));
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_THROW(run(worker, {"sleep", "20", token}), PolicyDenied);
    // Stopped at the next reading, not when the child would have ended.
    EXPECT_LT(clock.elapsed(), 5'000);
    // The thread uses root and token by reference, so it must finish before they are destroyed.
    flip.join();
}

TEST(CLIWorker, ZeroExitAfterAPolicyChangeGivesTheRefusal) {
    PolicyTestRoot root;
    root.writePolicy(policy("ab"));
    const QString next = root.root() + "/next.plist";
    PolicyTestRoot::write(next, PolicyTestRoot::xml(PL::dictionary(
                                    {{"ManagedPolicy", PL::dictionary(policy("cd"))}})));
    CLIWorker worker;
    // The child gets both paths and swaps the new revision in itself, so the change falls within
    // the run without a second thread. Its zero exit must not win over the refusal.
    EXPECT_THROW(run(worker, {"swap", next, root.preferencesPath()}), PolicyDenied);
}

TEST(CLIWorker, TheGateRefusesBeforeAnythingStarts) {
    PolicyTestRoot root;
    root.writePolicy(policy("ab"));
    CLIWorker worker;
    const QByteArray token = "refused-" + QByteArray::number(::getpid());
    // Refused although the policy hasn't changed: under this managed policy the operation that
    // "agent enable" maps to isn't allowed.
    EXPECT_THROW(run(worker, {"agent", "enable", token}), PolicyDenied);
    const PolicySnapshot stale = PolicyAccess::read();
    root.writePolicy(policy("cd"));
    CLIWorker::Options options;
    options.expectedPolicy = stale;
    // The same fake command runs further down with a fresh snapshot, so the refusal here comes
    // from the stale one: it was read under ab and the policy is now cd.
    EXPECT_THROW(run(worker, {"args", token}, options), PolicyDenied);
    options.expectedPolicy = PolicyAccess::read();
    EXPECT_EQ(run(worker, {"args", "x"}, options), "args\nx\n");
}

TEST(CLIWorker, PolicyOperationTable) {
    using Op = PolicyAccess::Operation;
    // The exact pair "agent enable" has an operation of its own, and one more word turns it into
    // legacyAgent. "agent status", commands of other groups and the empty list map to configure.
    EXPECT_EQ(CLIWorker::policyOperation({"agent", "enable"}), Op::enableAgent());
    EXPECT_EQ(CLIWorker::policyOperation({"agent", "enable", "--now"}), Op::legacyAgent());
    EXPECT_EQ(CLIWorker::policyOperation({"agent"}), Op::legacyAgent());
    EXPECT_EQ(CLIWorker::policyOperation({"agent", "disable"}), Op::legacyAgent());
    EXPECT_EQ(CLIWorker::policyOperation({"agent", "status"}), Op::configure());
    EXPECT_EQ(CLIWorker::policyOperation({"account", "status"}), Op::configure());
    EXPECT_EQ(CLIWorker::policyOperation({}), Op::configure());
}
