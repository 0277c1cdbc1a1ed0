/*
 * Runs real shell commands through InstallerProcess and checks how their output, their exit and
 * the policy turn into success, an InstallFailure or another exception. CLIOutput splits output
 * into plain lines and structured error messages, and the failure sentence and update step are
 * derived from these. Scripts and marker files go into TestEnvironment::home(), where a file such
 * as "ran" proves that a command was executed, so each test needs a home without leftovers. The
 * terminal tests pass their texts to a real shell as well, to prove the quoting and the closing
 * prompt.
 */
#include "cli/CLIError.h"
#include "cli/CLIInstaller.h"
#include "cli/CLIOutput.h"
#include "cli/InstallFailure.h"
#include "cli/InstallerProcess.h"
#include "cli/TerminalCommand.h"
#include "platform/ChildProcess.h"
#include "platform/ProcessTree.h"
#include "policy/PolicyTestRoot.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Op = PolicyAccess::Operation;
using Kind = InstallFailure::Kind;

// The name may contain directories, but they have to exist already. Mode 0755 lets a test start
// the file by its path.
QString writeScript(const QString& name, const QByteArray& body) {
    const QString path = TestEnvironment::home() + "/" + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(body);
    file.close();
    ::chmod(QFile::encodeName(path).constData(), 0755);
    return path;
}

// The digest the command checks: the script as the shell's "$(...)" keeps it, plus one line feed.
QString digestOf(QByteArray body) {
    // For example, a body ending in two line feeds gets the same digest as one ending in none: all
    // are cut and one is added back.
    while (body.endsWith('\n'))
        body.chop(1);
    return QString::fromLatin1(
        QCryptographicHash::hash(body + "\n", QCryptographicHash::Sha256).toHex());
}

// A HOME that is already set wins over the second argument. The tests look for files in
// TestEnvironment::home() that scripts write to $HOME, so the two have to be the same directory.
Environment environment() {
    return CLIInstaller::environment(ChildProcess::currentEnvironment(), TestEnvironment::home());
}

// Only InstallFailure is caught. Another exception, such as CLIError, passes through and fails the
// test, while a run that succeeds is recorded as a failure and yields an empty value so the caller
// can go on.
InstallFailure installFailure(const QString& command, std::chrono::milliseconds timeout = 30s) {
    InstallerProcess process;
    try {
        process.run(command, environment(), timeout);
    } catch (const InstallFailure& failure) {
        return failure;
    }
    ADD_FAILURE() << "the install did not fail";
    return InstallFailure(std::nullopt, std::nullopt, std::nullopt);
}

} // namespace

TEST(CLIOutput, ParsesErrorBlocksAndPlainLines) {
    const CLIOutput blocks(
        "Installing\n{\n  \"schema_version\": 1,\n  \"error\": {\"message\": \"curl is required to "
        "install.\"}\n}\n");
    EXPECT_EQ(blocks.text, QStringList{"Installing"});
    EXPECT_EQ(blocks.errors, QStringList{"curl is required to install."});
    EXPECT_EQ(blocks.updateStep(), "curl_missing");

    // The braces look like a block, but the content is not valid JSON, so all three lines return
    // to the plain text.
    const CLIOutput number("{\n42\n}\n");
    EXPECT_EQ(number.text, (QStringList{"{", "42", "}"}));
    EXPECT_TRUE(number.errors.isEmpty());
    EXPECT_FALSE(number.updateStep());
    // Valid JSON without a schema_version is not a structured block either.
    const CLIOutput unversioned("{\n\"error\": {\"message\": \"x\"}\n}");
    EXPECT_EQ(unversioned.text.size(), 3);
    // A block that is never closed is given back line by line, with the spaces around each line
    // trimmed.
    const CLIOutput unclosed("{\n  \"schema_version\": 1,\n  tail  \n");
    EXPECT_EQ(unclosed.text, (QStringList{"{", "\"schema_version\": 1,", "tail"}));
    // A structured block without an error message adds nothing at all.
    EXPECT_TRUE(CLIOutput("{\n\"schema_version\": 1\n}").text.isEmpty());
}

TEST(CLIOutput, Diagnostic) {
    // The colour codes are removed first, otherwise the line would not begin with "Error:".
    EXPECT_EQ(CLIOutput("step one\n\x1b[1;31mError: \x1b[0mdisk full\n").diagnostic(), "disk full");
    // The curl line is chosen over the earlier error line and keeps its own prefix.
    EXPECT_EQ(CLIOutput("error: x\ncurl: (6) Could not resolve host\n").diagnostic(),
              "curl: (6) Could not resolve host");
    // With nothing after the prefix, the trimmed line itself is returned instead of an empty text.
    EXPECT_EQ(CLIOutput("Error:   \n").diagnostic(), "Error:");
    // The colon is optional and the line need not be the last one. In the next check "errors" does
    // not match, because "error" has to be a whole word.
    EXPECT_EQ(CLIOutput("error something broke\nlater line\n").diagnostic(), "something broke");
    EXPECT_FALSE(CLIOutput("errors everywhere\n").diagnostic());
}

TEST(CLIOutput, UpdateStepTable) {
    const std::vector<std::pair<const char*, const char*>> rows{
        {"Could not check for updates: offline", "check"},
        {"curl is required", "curl_missing"},
        {"brew is required", "brew_missing"},
        {"Update failed: x", "install"},
        {"Homebrew update failed", "install"},
        {"The CLI could not be refreshed", "refresh"},
        {"Could not refresh the shims", "refresh"},
        {"Something else", "other"},
    };
    for (const auto& [message, step] : rows) {
        // Setting errors directly skips the parsing, so the table tests only the step from message
        // to name.
        CLIOutput direct("");
        direct.errors = {message};
        EXPECT_EQ(direct.updateStep(), step) << message;
    }
    // A wrapper only says that the update failed, not why. failureMessage() therefore passes it
    // over when another message gives the cause.
    EXPECT_TRUE(CLIOutput::isWrapper("Update failed"));
    EXPECT_TRUE(CLIOutput::isWrapper("x could not be refreshed"));
    EXPECT_FALSE(CLIOutput::isWrapper("curl is required"));
}

TEST(CLIInstaller, FailureMessage) {
    const QString block = "{\n\"schema_version\":1,\n\"error\":{\"message\":\"%1\"}\n}\n";
    // The later message is a wrapper, so the earlier one is taken. Its JSON escape decodes to a
    // line feed and only the first line is kept, which drops "retry later".
    EXPECT_EQ(CLIInstaller::failureMessage(1, block.arg("Network down\\nretry later") +
                                                  block.arg("Update failed: see above")),
              "Network down");
    // With no other message to prefer, the wrapper is still better than the bare exit code.
    const QString wrapperOnly = block.arg("Update failed: see above\\n  details");
    EXPECT_EQ(CLIInstaller::failureMessage(1, wrapperOnly), "Update failed: see above");
    EXPECT_EQ(CLIOutput(wrapperOnly).updateStep(), "install");
    EXPECT_EQ(CLIInstaller::failureMessage(7, ""), "The installer stopped (exit 7).");
    // Without any error line, the last two lines are joined with a space.
    EXPECT_EQ(CLIInstaller::failureMessage(1, "one\ntwo\nthree\n"), "two three");
    EXPECT_EQ(CLIInstaller::failureMessage(1, "only\n"), "only");
    // An error line in the plain output beats a structured message, even one that comes later.
    EXPECT_EQ(CLIInstaller::failureMessage(1, "x\nerror: bad\n" + block.arg("Plain cause")), "bad");
}

TEST(CLIInstaller, EnvironmentAndCommand) {
    const auto environment = CLIInstaller::environment(
        {{"PATH", "/base"}, {"PELM_CORVANE_CONFIGURE_API_KEY", "sk-secret"}, {"OTHER", "kept"}},
        "/home/u");
    // The inherited directories come first and so keep their precedence; the added ones follow.
    EXPECT_EQ(environment.at("PATH"),
              "/base:/home/u/.local/bin:/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin");
    EXPECT_EQ(environment.at("HOME"), "/home/u");
    EXPECT_EQ(environment.at("NO_COLOR"), "1");
    EXPECT_EQ(environment.at("OTHER"), "kept");
    // The API key must not be inherited by the installer, while unrelated variables such as OTHER
    // pass through.
    EXPECT_FALSE(environment.count("PELM_CORVANE_CONFIGURE_API_KEY"));
    EXPECT_EQ(CLIInstaller::environment({{"HOME", "/real"}}, "/home/u").at("HOME"), "/real");

    EXPECT_TRUE(CLIInstaller::installerURL().startsWith("https://"));
    EXPECT_TRUE(CLIInstaller::installerURL().endsWith("/install.sh"));
    EXPECT_EQ(CLIInstaller::arguments("x"), (QStringList{"-c", "x"}));
    EXPECT_EQ(CLIInstaller::timeout, 300s);
    // The && starts the login only after a successful install. The full path is needed because the
    // terminal's PATH may not contain the new directory.
    EXPECT_EQ(TerminalCommand::installCLI(),
              CLIInstaller::command() + " && \"$HOME/.local/bin/pelm\" corvane login");
}

TEST(InstallerProcess, RunsAVerifiedScript) {
    const QByteArray body = "#!/bin/sh\necho \"args: $*\"\ntouch \"$HOME/ran\"\n";
    const QString script = writeScript("install.sh", body);
    InstallerProcess process;
    process.run(CLIInstaller::command("file://" + script, digestOf(body)), environment());
    EXPECT_TRUE(QFile::exists(TestEnvironment::home() + "/ran"));
}

TEST(InstallerProcess, ADigestMismatchIsRefusedBeforeAnythingRuns) {
    const QByteArray body = "#!/bin/sh\ntouch \"$HOME/ran\"\n";
    const QString script = writeScript("install.sh", body);
    // The script is unchanged and the expected digest is wrong. Since "ran" is absent, the
    // comparison must come before the start of the script.
    const InstallFailure failure =
        installFailure(CLIInstaller::command("file://" + script, digestOf(body + "tampered")));
    EXPECT_FALSE(QFile::exists(TestEnvironment::home() + "/ran"));
    EXPECT_EQ(failure.errorDescription,
              "the downloaded installer does not match its pinned SHA-256, so it was not run.");
    // The refusal is an ordinary exit with status 1 of the shell command, not a kind of its own.
    EXPECT_EQ(failure.kind, Kind::exited(1));

    // No pinned digest: nothing is downloaded or run.
    const InstallFailure unpinned = installFailure(CLIInstaller::command("file://" + script, ""));
    EXPECT_FALSE(QFile::exists(TestEnvironment::home() + "/ran"));
    EXPECT_EQ(unpinned.errorDescription,
              "this build has no pinned SHA-256 for the CLI installer, so it cannot run it.");
    // "abc" is too short for a SHA-256 digest and is treated like a missing one, not like a
    // mismatch.
    EXPECT_EQ(installFailure(CLIInstaller::command("file://" + script, "abc")).errorDescription,
              unpinned.errorDescription);
}

TEST(InstallerProcess, FailuresCarryTheSentenceAndTheStep) {
    // "Checking" goes to standard output and the block to standard error, so the message is found
    // only if standard error is read too.
    const InstallFailure failure = installFailure(
        "echo Checking\necho '{' >&2\necho '\"schema_version\": 1,' >&2\n"
        "echo '\"error\": {\"message\": \"brew is required\"}' >&2\necho '}' >&2\nexit 3");
    EXPECT_EQ(failure.errorDescription, "brew is required");
    EXPECT_EQ(failure.kind, Kind::exited(3));
    EXPECT_EQ(failure.updateStep, "brew_missing");

    // $$ is the shell's own process id, so the command ends by a signal. The kind keeps that
    // difference, though the sentence says "exit 9".
    const InstallFailure killed = installFailure("kill -9 $$");
    EXPECT_EQ(killed.kind, Kind::signaled(9));
    EXPECT_EQ(killed.errorDescription, "The installer stopped (exit 9).");
}

TEST(InstallerProcess, TimeOut) {
    // The script ignores SIGTERM, so it ends only by the forced kill after the grace period. A
    // short grace keeps the test quick.
    ProcessTree::setDefaultGrace(300ms);
    const InstallFailure failure = installFailure("trap '' TERM; sleep 30", 300ms);
    // The grace is set for the whole process and not for one run, so it is put back for the tests
    // that follow.
    ProcessTree::setDefaultGrace(2s);
    EXPECT_EQ(failure.errorDescription,
              "The installer took too long. Check your connection and retry.");
    EXPECT_EQ(failure.kind, Kind::timedOut());
}

// Cancelling sticks to the object, which is why both commands use the same one. The first script
// waits for a background sleep because a shell holds back its trap until a foreground command
// ends, whereas wait is interrupted at once.
TEST(InstallerProcess, CancelWinsOverAZeroExit) {
    InstallerProcess process;
    const QString started = TestEnvironment::home() + "/started";
    std::thread canceller([&] {
        // Cancelling before this file exists could hit the script before its trap is set, and the
        // zero exit would not be tested.
        waitUntil([&] { return QFile::exists(started); });
        process.cancel();
    });
    // The script answers SIGTERM by exiting 0; a later run on the same object never starts.
    for (const char* command :
         {"trap 'exit 0' TERM; touch \"$HOME/started\"; sleep 30 & wait", "touch \"$HOME/ran\""}) {
        try {
            process.run(command, environment());
            ADD_FAILURE() << command;
        } catch (const CLIError& error) {
            EXPECT_EQ(error.kind(), CLIError::Kind::cancelled);
        }
        canceller.join();
        // The next pass joins again, and joining a finished std::thread object a second time
        // throws. An empty thread gives it something to join.
        canceller = std::thread([] {});
    }
    canceller.join();
    EXPECT_FALSE(QFile::exists(TestEnvironment::home() + "/ran"));
}

TEST(InstallerProcess, OperationFollowsTheInstalledCLI) {
    const QString home = TestEnvironment::home();
    EXPECT_EQ(InstallerProcess::operation(std::nullopt, home), Op::provisionCLI());
    // An explicit request to update stays an update even when no CLI is installed.
    EXPECT_EQ(InstallerProcess::operation(Op::updateCLI(), home), Op::updateCLI());
    // writeScript() does not create directories.
    QDir().mkpath(home + "/.local/bin");
    writeScript(".local/bin/pelm", "#!/bin/sh\n");
    EXPECT_EQ(InstallerProcess::operation(std::nullopt, home), Op::updateCLI());
    // Once the CLI exists, a request to provision becomes an update. Operations of another sort,
    // such as configure below, are left alone.
    EXPECT_EQ(InstallerProcess::operation(Op::provisionCLI(), home), Op::updateCLI());
    EXPECT_EQ(InstallerProcess::operation(Op::configure(), home), Op::configure());
}

TEST(InstallerProcess, ThePolicyGatesTheInstall) {
    PolicyTestRoot root;
    root.writeValidMarker(); // waiting for the profile: nothing but app updates
    InstallerProcess process;
    // The exception comes before the shell starts, so the command leaves no file behind.
    EXPECT_THROW(process.run("touch \"$HOME/ran\"", environment()), PolicyDenied);
    EXPECT_FALSE(QFile::exists(TestEnvironment::home() + "/ran"));

    QFile::remove(root.markerPath());
    root.writePolicy({{"SchemaVersion", PropertyList::integer(1)},
                      {"Revision", PropertyList::string("ab")},
                      {"Environment", PropertyList::string("qa")}});
    // The same object is used again: unlike a cancel, a denial does not stick. The command writes
    // its variables to a file so that the test can see the qa address chosen by the policy.
    process.run("env > \"$HOME/env\"", environment());
    QFile env(TestEnvironment::home() + "/env");
    ASSERT_TRUE(env.open(QIODevice::ReadOnly));
    EXPECT_TRUE(env.readAll().contains("PELM_CORVANE_BASE_URL=" +
                                       ManagedPolicy::endpoints().at("qa").apiBaseURL.toUtf8()));
}

TEST(TerminalCommand, Texts) {
    for (const QString& id : {QString("codex"), QString("it's"), QString("a b'\"$x`")}) {
        // The ids make a round trip through a real shell. The third one holds a space, both kinds
        // of quote, a dollar sign and a backtick, each of which the shell would otherwise
        // interpret.
        const auto result = ChildProcess::capture(
            "/bin/sh", {"-c", "printf %s " + TerminalCommand::quoted(id)}, 5s);
        EXPECT_EQ(QString::fromUtf8(result.stdoutBytes), id);
    }
    // A single quote cannot be escaped inside single quotes, so the text is closed, an escaped
    // quote is added and the text is opened again.
    EXPECT_EQ(TerminalCommand::quoted("it's"), "'it'\\''s'");
    EXPECT_EQ(TerminalCommand::connect("codex", std::nullopt),
              "pelm corvane configure connect 'codex'");
    // A resolved path replaces the bare "pelm" and is quoted, because the space in it would split
    // the command.
    ResolvedCLI cli;
    cli.path = "/opt/my tools/pelm";
    EXPECT_EQ(TerminalCommand::connect("codex", cli),
              "'/opt/my tools/pelm' corvane configure connect 'codex'");
}

// A terminal closes with its script: the script says it has finished and waits for Enter, also
// after a command that exits, then ends with the command's status.
TEST(TerminalCommand, TheWindowStaysUntilEnter) {
    const QString path =
        writeScript("window.sh", TerminalCommand::script("echo hi; exit 4").toUtf8());
    // The output callback and the polling below both use lines, so both take the mutex. The last
    // check reads it without the lock, after the run has finished. Both objects are captured by
    // reference and have to outlive the child.
    std::mutex mutex;
    QByteArrayList lines;
    ChildProcess::Spec spec;
    spec.program = path;
    // With a pipe as its input, the script waits until the test writes to it.
    spec.input = ChildProcess::Input::Pipe;
    spec.timeout = 60s;
    spec.onStdoutLine = [&](const QByteArray& line) {
        const std::lock_guard lock(mutex);
        lines.append(line);
    };
    auto child = std::make_shared<ChildProcess>(std::move(spec));
    QFuture<ChildProcess::Result> run = ChildProcess::start(child);
    ASSERT_TRUE(waitUntil([&] {
        const std::lock_guard lock(mutex);
        return lines.contains("Finished. Press Enter to close this window.");
    }));
    // "exit 4" has already been executed, yet the window script is still waiting.
    EXPECT_FALSE(run.isFinished());
    child->write("\n");
    ASSERT_TRUE(waitUntil([&] { return run.isFinished(); }));
    // The status of the command survives the prompt and the reading of Enter.
    EXPECT_EQ(run.result().exitCode, 4);
    EXPECT_EQ(lines.first(), "hi");
}

TEST(InstallerProcess, ADaemonLeftHoldingTheOutputDoesNotHoldTheInstall) {
    InstallerProcess process;
    QElapsedTimer clock;
    clock.start();
    // The background sleep inherits the output and keeps it open for 30 s. Waiting for the end of
    // the output would take that long, so the limit of 10 s tells the two cases apart.
    process.run("sleep 30 & echo started a daemon", environment());
    EXPECT_LT(clock.elapsed(), 10'000);
}
