/*
 * Checks how the CLI is found and what environment it is run with. A probe starts the user's login
 * shell and parses marked lines for PATH, the CLI and selected variables. resolve() and locate()
 * combine that answer with fixed folders, and locate() can also say that the shell never answered,
 * which differs from a CLI that is absent. The tests run real shells against startup files written
 * into a test home, and those that change the process-wide grace time put it back to 2 s. The last
 * tests cover the environment passed to harnesses and the launch arguments.
 */
#include "cli/CLILocator.h"

#include "cli/LaunchOptions.h"
#include "platform/ProcessTree.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Returns void because ASSERT_TRUE can only be used in such a function. The mode is set after
// writing, so rewriting an existing file also applies it.
void writeFile(const QString& path, const QByteArray& text, mode_t mode = 0644) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    ::chmod(QFile::encodeName(path).constData(), mode);
}

// The script prints nothing and succeeds, so it serves both as a CLI to be found and as a shell
// that gives no answer.
QString executable(const QString& path) {
    writeFile(path, "#!/bin/sh\nexit 0\n", 0755);
    return path;
}

// A login profile that prints noise, extends PATH with a folder holding a CLI, and exports the
// variables the probe forwards and the ones it must not.
QByteArray profile(const QString& home) {
    return "echo welcome to this shell\n"
           "PATH=\"" +
           home.toUtf8() +
           "/tools:$PATH\"; export PATH\n"
           "PELM_PROFILE='x=y'; export PELM_PROFILE\n"
           "CODEX_HOME=/codex; export CODEX_HOME\n"
           "PELM_CORVANE_REFRESH_SPEED=4; export PELM_CORVANE_REFRESH_SPEED\n"
           "PELM_CORVANE_CONFIGURE_API_KEY=secret; export PELM_CORVANE_CONFIGURE_API_KEY\n"
           "PELM_NO_TOOL_AVAILABILITY=1; export PELM_NO_TOOL_AVAILABILITY\n"
           "OPENCODE_TUI_CONFIG=/tui; export OPENCODE_TUI_CONFIG\n";
}

} // namespace

TEST(CLILocator, ParseProbe) {
    // The marker tells answers from whatever a profile prints. The carriage return is dropped, and
    // ENV splits at its first "=" after the name, so "PELM_PROFILE=x=y" gives the value "x=y".
    const QString m = CLILocator::marker;
    const auto probe = CLILocator::parseProbe("noise\n" + m + "PATH=/a:/b\r\n" + m +
                                              "CLI=/a/pelm\n" + m + "ENV=PELM_PROFILE=x=y\n");
    EXPECT_EQ(probe.path, "/a:/b");
    EXPECT_EQ(probe.cli, "/a/pelm");
    EXPECT_EQ(probe.environment, (Environment{{"PELM_PROFILE", "x=y"}}));

    // The CLI must be an absolute path. A later relative answer also displaces an earlier good
    // one, which leaves none.
    EXPECT_FALSE(CLILocator::parseProbe(m + "CLI=pelm").cli);
    EXPECT_FALSE(CLILocator::parseProbe(m + "CLI=").cli);
    EXPECT_FALSE(CLILocator::parseProbe(m + "CLI=/a/pelm\n" + m + "CLI=pelm").cli);
    // An empty PATH is an answer and differs from no PATH line; mergedPath treats the two
    // differently.
    EXPECT_EQ(CLILocator::parseProbe(m + "PATH=").path, "");
    EXPECT_FALSE(CLILocator::parseProbe("PATH=/a").path);
    // Every kind of line break separates lines; a line without "=" after ENV= is skipped.
    const auto breaks =
        CLILocator::parseProbe(m + "ENV=CODEX_HOME=/c\u2028" + m + "ENV=HERMES_HOME\x0b" + m +
                               "PATH=/p\u0085" + m + "ENV=PELM_API_URL=u");
    EXPECT_EQ(breaks.environment, (Environment{{"CODEX_HOME", "/c"}, {"PELM_API_URL", "u"}}));
    EXPECT_EQ(breaks.path, "/p");
}

TEST(CLILocator, Forwards) {
    for (const char* name :
         {"PELM_ENVIRONMENT", "PELM_PROFILE", "PELM_API_URL", "PELM_CORVANE_REFRESH_SPEED",
          "CODEX_HOME", "XDG_CONFIG_HOME", "PELM_CLAUDE_DESKTOP_APP_SUPPORT"})
        EXPECT_TRUE(CLILocator::forwards(name)) << name;
    // Sharing a prefix is not enough: PELM_CORVANE_REFRESH_SPEED is forwarded, yet
    // PELM_CORVANE_CONFIGURE_API_KEY and PELM_OTHER are not.
    for (const char* name : {"PELM_NO_TOOL_AVAILABILITY", "PELM_CORVANE_CONFIGURE_API_KEY",
                             "PELM_OTHER", "OPENCODE_TUI_CONFIG", "PATH", "HOME"})
        EXPECT_FALSE(CLILocator::forwards(name)) << name;
}

TEST(CLILocator, MergedPath) {
    // The shell's entries keep their order and come first. The empty entry at "::" is dropped,
    // /usr/bin is not repeated from the fixed folders, and /base is unused because the shell gave
    // a path.
    EXPECT_EQ(CLILocator::mergedPath(QString("/opt/tools/bin::/usr/bin:/custom"), "/home/u",
                                     QString("/base")),
              "/opt/tools/bin:/usr/bin:/custom:/home/u/.local/bin:/usr/local/bin:/bin:/usr/"
              "sbin:/sbin");
    const QString fixed = "/home/u/.local/bin:/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin";
    // An empty shell path still suppresses /base, while an absent one lets /base lead.
    EXPECT_EQ(CLILocator::mergedPath(QString(""), "/home/u", QString("/base")), fixed);
    EXPECT_EQ(CLILocator::mergedPath(std::nullopt, "/home/u", QString("/base")), "/base:" + fixed);
    EXPECT_EQ(CLILocator::mergedPath(std::nullopt, "/home/u", std::nullopt), fixed);
}

TEST(CLILocator, LoginShellFallsBackToThePasswordDatabaseThenSh) {
    EXPECT_EQ(CLILocator::loginShell({{"SHELL", "/bin/dash"}}), "/bin/dash");
    // The expected shell is worked out from the account running the test, since its database entry
    // may not be executable.
    const QString database = QFile::decodeName(::getpwuid(::getuid())->pw_shell);
    const QString expected = CLILocator::isExecutable(database) ? database : "/bin/sh";
    EXPECT_EQ(CLILocator::loginShell({}), expected);
    EXPECT_EQ(CLILocator::loginShell({{"SHELL", "/no/such/shell"}}), expected);
    // A folder can carry the execute bit, so this row checks that the bit alone does not make it a
    // shell.
    EXPECT_EQ(CLILocator::loginShell({{"SHELL", "/tmp"}}), expected);
}

TEST(CLILocator, ProbesRealBashAndDashProfiles) {
    const QString home = TestEnvironment::home();
    const QString cli = executable(home + "/tools/pelm");
    // As login shells, bash prefers .bash_profile and dash reads .profile, so both files are
    // needed for the loop.
    writeFile(home + "/.bash_profile", profile(home));
    writeFile(home + "/.profile", profile(home));
    for (const char* shell : {"/bin/bash", "/bin/dash"}) {
        SCOPED_TRACE(shell);
        auto probe = CLILocator::probeLoginShell(shell, home);
        // Guards the dereference of the optional path below.
        ASSERT_TRUE(probe.path);
        EXPECT_TRUE(probe.path->startsWith(home + "/tools:")) << probe.path->toStdString();
        EXPECT_EQ(probe.cli, cli);
        EXPECT_EQ(probe.environment["PELM_PROFILE"], "x=y");
        EXPECT_EQ(probe.environment["CODEX_HOME"], "/codex");
        EXPECT_EQ(probe.environment["PELM_CORVANE_REFRESH_SPEED"], "4");
        EXPECT_FALSE(probe.environment.count("PELM_CORVANE_CONFIGURE_API_KEY"));
        EXPECT_FALSE(probe.environment.count("PELM_NO_TOOL_AVAILABILITY"));
        EXPECT_FALSE(probe.environment.count("OPENCODE_TUI_CONFIG"));
    }
}

TEST(CLILocator, AHangingProfileIsStoppedAtTheTimeOut) {
    const QString home = TestEnvironment::home();
    // An interactive shell shrugs off SIGTERM; this one then keeps waiting until SIGKILL.
    writeFile(home + "/.bash_profile", "trap '' TERM\nwhile :; do sleep 0.1; done\n");
    // Shortens the wait between SIGTERM and SIGKILL, so the shell ends about 800 ms after its
    // start: 500 ms of time-out and 300 ms of grace. The setting outlasts the probe and has to be
    // put back.
    ProcessTree::setDefaultGrace(300ms);
    QElapsedTimer clock;
    clock.start();
    const auto probe = CLILocator::probeLoginShell("/bin/bash", home, 500ms);
    ProcessTree::setDefaultGrace(2s);
    EXPECT_LT(clock.elapsed(), 10'000);
    // Comparing the whole probe shows that a time-out leaves the path, the CLI and the environment
    // empty.
    EXPECT_EQ(probe, CLILocator::Probe{.timedOut = true});
}

TEST(CLILocator, OutputPrintedAfterASlowStartStillCounts) {
    const QString home = TestEnvironment::home();
    writeFile(home + "/.bash_profile", "sleep 30\n");
    QElapsedTimer clock;
    clock.start();
    // The sleep is stopped at the time-out; the shell, which ignores SIGTERM, goes on and answers.
    const auto probe = CLILocator::probeLoginShell("/bin/bash", home, 500ms);
    // Well under the 30 s sleep, so waiting the sleep out would fail here.
    EXPECT_LT(clock.elapsed(), 10'000);
    EXPECT_TRUE(probe.path);
}

TEST(CLILocator, ABackgroundJobHoldingStdoutDoesNotHoldTheProbe) {
    const QString home = TestEnvironment::home();
    writeFile(home + "/.bash_profile", "sleep 30 &\nPELM_PROFILE=kept; export PELM_PROFILE\n");
    QElapsedTimer clock;
    clock.start();
    auto probe = CLILocator::probeLoginShell("/bin/bash", home, 5s);
    // Below both the 5 s time-out and the 30 s sleep: the probe has to finish when the shell
    // exits, not when the last holder of its output closes it.
    EXPECT_LT(clock.elapsed(), 4'000);
    EXPECT_TRUE(probe.path);
    EXPECT_EQ(probe.environment["PELM_PROFILE"], "kept");
}

TEST(CLILocator, AShellThatCannotStartGivesTheEmptyProbe) {
    // timedOut stays false, which keeps a shell that cannot start apart from one that hangs.
    EXPECT_EQ(CLILocator::probeLoginShell("/no/such/shell", TestEnvironment::home()),
              CLILocator::Probe{});
}

TEST(CLILocator, ResolveOrder) {
    const QString home = TestEnvironment::home();
    const QString probed = executable(home + "/tools/pelm");
    writeFile(home + "/.profile", "PATH=\"" + home.toUtf8() + "/tools:$PATH\"; export PATH\n");
    // This PATH does not name the tools folder, so the first CLI can be found there only through
    // the profile that dash reads.
    const Environment environment{{"SHELL", "/bin/dash"}, {"PATH", "/usr/bin:/bin"}};
    const QString fallback = home + "/fallback";

    auto resolved = CLILocator::resolve(std::nullopt, home, environment, QStringList{fallback});
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->path, probed);
    EXPECT_TRUE(resolved->hasLoginShellPath);
    EXPECT_TRUE(resolved->searchPath.startsWith(home + "/tools:"));
    EXPECT_TRUE(resolved->searchPath.split(':').contains(home + "/.local/bin"));

    // The CLI in the tools folder is still present, so this shows that ~/.local/bin goes before
    // the shell's answer.
    const QString local = executable(home + "/.local/bin/pelm");
    EXPECT_EQ(CLILocator::resolve(std::nullopt, home, environment, QStringList{fallback})->path,
              local);

    QFile::remove(local);
    QFile::remove(probed);
    EXPECT_FALSE(CLILocator::resolve(std::nullopt, home, environment, QStringList{fallback}));
    // The fallback folder is tried last: the two better candidates were removed above, and without
    // this file the search had come back empty.
    const QString last = executable(fallback + "/pelm");
    EXPECT_EQ(CLILocator::resolve(std::nullopt, home, environment, QStringList{fallback})->path,
              last);

    // A pinned CLI is the only place looked at.
    EXPECT_EQ(CLILocator::resolve(last, home, environment)->path, last);
    EXPECT_FALSE(CLILocator::resolve(home + "/missing", home, environment, QStringList{fallback}));
    // The home folder exists but is no executable file, so pinning it finds nothing, and the
    // fallback is not consulted.
    EXPECT_FALSE(CLILocator::resolve(home, home, environment, QStringList{fallback}));
}

// A CLI that only the login shell's PATH names, behind startup files of each kind. Their slow
// work ignores SIGTERM, as an interactive shell's own code does, so the first look's time-out
// ends the shell without an answer.
TEST(CLILocator,
     ACLIOnlyTheShellNamesIsFoundBehindASlowStartAndAShellThatNeverAnswersIsNoMissingCLI) {
    const QString home = TestEnvironment::home();
    const QString cli = executable(home + "/tools/pelm");
    const QByteArray path = "PATH=\"" + home.toUtf8() + "/tools:$PATH\"; export PATH\n";
    // found expects a CLI; unchecked expects doubt, meaning that none was found and the shell
    // never gave an answer.
    struct Row {
        const char* name;
        QByteArray profile;
        bool found;
        bool unchecked;
    };
    // The looks last 300 ms and 6 s. A 1.5 s sleep overruns the first and fits the second, whereas
    // the endless loop overruns both. In the last row a relative CLI comes before the real answer
    // and a marked line of junk after it, and neither may spoil the result.
    const Row rows[] = {
        {"slower than the first look", "trap '' TERM\nsleep 1.5\n" + path, true, false},
        {"never ends", "trap '' TERM\nwhile :; do sleep 1; done\n" + path, false, true},
        // It answered, badly: nothing says the CLI is on a PATH it never printed.
        {"exits non-zero", "exit 3\n", false, false},
        {"prints junk around its answer",
         "printf '\\377\\376 junk\\r\\n__PELM_CORVANE_APP__CLI=pelm\\n'\n" + path +
             "trap 'echo __PELM_CORVANE_APP__ trailing junk' EXIT\n",
         true, false},
    };
    // These profiles ignore SIGTERM, so each look that times out also costs the grace time; a
    // short one keeps the rows quick.
    ProcessTree::setDefaultGrace(200ms);
    const Environment environment{{"SHELL", "/bin/bash"}, {"PATH", "/usr/bin:/bin"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        writeFile(home + "/.bash_profile", row.profile);
        const auto located = CLILocator::locate(std::nullopt, home, environment, QStringList{},
                                                {.first = 300ms, .again = 6s});
        EXPECT_EQ(located.cli.has_value(), row.found);
        if (located.cli) {
            EXPECT_EQ(located.cli->path, cli);
            EXPECT_TRUE(located.cli->hasLoginShellPath);
        }
        EXPECT_EQ(located.unchecked(), row.unchecked);
    }
    // A CLI found without the shell needs no second look, and is no doubt; nor is a pinned one
    // that is not there.
    const QString local = executable(home + "/.local/bin/pelm");
    // The endless profile again, so neither call below can get an answer from the shell.
    writeFile(home + "/.bash_profile", rows[1].profile);
    QElapsedTimer clock;
    clock.start();
    const auto pinned = CLILocator::locate(home + "/gone", home, environment, QStringList{},
                                           {.first = 300ms, .again = 60s});
    EXPECT_FALSE(pinned.cli);
    EXPECT_FALSE(pinned.unchecked());
    const auto located = CLILocator::locate(std::nullopt, home, environment, QStringList{},
                                            {.first = 300ms, .again = 60s});
    ProcessTree::setDefaultGrace(2s);
    ASSERT_TRUE(located.cli);
    EXPECT_EQ(located.cli->path, local);
    EXPECT_FALSE(located.unchecked());
    // A second look at this profile would last 60 s, so ending both calls within 30 s proves that
    // neither made one.
    EXPECT_LT(clock.elapsed(), 30'000);
}

TEST(CLILocator, ResolveWithoutAWorkingShellUsesTheBasePath) {
    const QString home = TestEnvironment::home();
    const QString cli = executable(home + "/pinned");
    // A shell that exits at once without printing: no PATH line.
    const QString shell = executable(home + "/mute-shell");
    // The pin settles which CLI is used, but the shell is still asked for a path. With no PATH
    // line the search path starts from the given environment, as mergedPath does for an absent
    // shell path.
    const auto resolved = CLILocator::resolve(cli, home, {{"SHELL", shell}, {"PATH", "/base"}});
    ASSERT_TRUE(resolved);
    EXPECT_FALSE(resolved->hasLoginShellPath);
    EXPECT_TRUE(resolved->searchPath.startsWith("/base:"));
    EXPECT_TRUE(resolved->environment.empty());
}

TEST(ResolvedCLI, HarnessEnvironmentLaysTheForwardedVariablesOver) {
    // Both variables are set in the process itself, but the shell's answer covers only CODEX_HOME.
    // That one takes the shell's value, and HERMES_HOME keeps the app's.
    TestEnvironment::setEnv("CODEX_HOME", "/app");
    TestEnvironment::setEnv("HERMES_HOME", "/app-hermes");
    ResolvedCLI cli;
    cli.environment = {{"CODEX_HOME", "/shell"}};
    const auto environment = cli.harnessEnvironment();
    EXPECT_EQ(environment.at("CODEX_HOME"), "/shell");
    EXPECT_EQ(environment.at("HERMES_HOME"), "/app-hermes");
}

TEST(ResolvedCLI, HarnessEnvironmentNeverPassesTheConfigureKeyOn) {
    // The key is planted in the process and in the forwarded variables, because dropping it from
    // one source would still let the other through.
    TestEnvironment::setEnv("PELM_CORVANE_CONFIGURE_API_KEY", "sk-planted-1234");
    ResolvedCLI cli;
    cli.environment = {{"PELM_CORVANE_CONFIGURE_API_KEY", "sk-planted-5678"}};
    EXPECT_FALSE(cli.harnessEnvironment().count("PELM_CORVANE_CONFIGURE_API_KEY"));
}

TEST(LaunchOptions, Parse) {
    EXPECT_EQ(LaunchOptions::parse({"app", "--cli", "/tmp/pelm", "--background"}),
              (LaunchOptions{QString("/tmp/pelm"), true}));
    // An option is not swallowed as the path, so --background still takes effect.
    EXPECT_EQ(LaunchOptions::parse({"app", "--cli", "--background"}),
              (LaunchOptions{std::nullopt, true}));
    EXPECT_EQ(LaunchOptions::parse({"app", "--cli"}), (LaunchOptions{std::nullopt, false}));
    EXPECT_EQ(LaunchOptions::parse({"app", "--cli", ""}), (LaunchOptions{std::nullopt, false}));
    // The first path given wins.
    EXPECT_EQ(LaunchOptions::parse({"app", "--cli", "/a", "--cli", "/b"}),
              (LaunchOptions{QString("/a"), false}));
}
